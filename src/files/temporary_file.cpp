// Temporary files of the run and their removal, at the end of their scope or from a signal.
#include "files/temporary_file.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/fault.h"
#include "files/file_layer.h"

namespace vork {
namespace fs = std::filesystem;
namespace {

// The name a signal handler removes: plain data, set only while the signals are held off.
char g_pending[4096];
volatile sig_atomic_t g_pending_set = 0;

// Runs `change` with the ending signals held, so a handler never sees half a name.
template <typename Change>
void WithSignalsHeld(Change change) {
  sigset_t all, previous;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &previous);
  change();
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace

fs::path TemporaryNameFor(const fs::path& target) {
  return target.parent_path() / ("." + target.filename().string() + ".tmp");
}

TemporaryFile::TemporaryFile(fs::path path) : path_(std::move(path)) {
  if (Files().Unlink(path_.c_str()) != 0 && errno != ENOENT) RaiseFault(FaultFromErrno(errno));
  const std::string& name = path_.native();
  if (name.size() >= sizeof g_pending) return;  // too long to note; the next run removes it
  WithSignalsHeld([&] {
    std::memcpy(g_pending, name.c_str(), name.size() + 1);
    g_pending_set = 1;
  });
}

TemporaryFile::~TemporaryFile() {
  WithSignalsHeld([] { g_pending_set = 0; });
  if (!kept_) Files().Unlink(path_.c_str());
}

void TemporaryFile::Kept() {
  kept_ = true;
  WithSignalsHeld([] { g_pending_set = 0; });
}

void RemoveTemporaryFileNow() {
  if (g_pending_set) {
    g_pending_set = 0;
    ::unlink(g_pending);
  }
}

}  // namespace vork
