// Program entry of the calculation stage: no arguments; everything comes through the hand-off
// files. Ends by starting the menu program in this program's place, or with an exit status.
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>

#include "common/fault.h"
#include "common/run_end.h"
#include "console/host_console.h"
#include "console/terminal_modes.h"
#include "driver/error_trap.h"
#include "driver/program.h"
#include "driver/run_state.h"
#include "files/temporary_file.h"

namespace {

// A closed output and a file beyond the size limit (ulimit -f) are failed writes the run
// handles, not ends of the program; the menu program gets the signals as they were given.
constexpr int kIgnoredSignals[] = {SIGPIPE, SIGXFSZ};
struct sigaction g_given[sizeof kIgnoredSignals / sizeof kIgnoredSignals[0]];

void IgnoreWriteSignals() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (size_t i = 0; i < std::size(kIgnoredSignals); ++i) {
    sigaction(kIgnoredSignals[i], &ignore, &g_given[i]);
  }
}

void GiveBackWriteSignals() {
  for (size_t i = 0; i < std::size(kIgnoredSignals); ++i) {
    sigaction(kIgnoredSignals[i], &g_given[i], nullptr);
  }
}

}  // namespace

int main() {
  IgnoreWriteSignals();
  vork::SetSignalCleanup(vork::RemoveTemporaryFileNow);
  vork::InstallEndingSignalHandlers();
  auto host = vork::OpenHostConsole();
  auto run = std::make_unique<vork::Run>();
  run->drives = vork::Drives::FromEnvironment();
  run->console.screen = &host->screen();
  run->console.keyboard = &host->keyboard();

  const vork::ProgramOutcome outcome = vork::RunProgram(*run);
  if (outcome.program.empty()) {
    host->Restore();
    return outcome.exit_status;
  }
  // The menu program replaces this process; nothing passes to it but the hand-off files.
  host->Restore();
  const std::string program = outcome.program;
  // The run's memory goes with this process image; it is not freed block by block first.
  char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
  GiveBackWriteSignals();
  ::execv(program.c_str(), argv);
  IgnoreWriteSignals();
  // The menu program could not be started: the error line goes below the loading notice, at
  // the cursor the run left, and the terminal is put back once more after it.
  vork::ErrorTrap(host->screen(), vork::kFaultPathFileAccess);
  host->Restore();
  return vork::kExitErrorTrap;
}
