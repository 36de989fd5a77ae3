// Chooses the console back end of the process.
#include "console/host_console.h"

#include <unistd.h>

#include "console/plain_console.h"

namespace vork {
namespace {

class PlainHostConsole : public HostConsole {
 public:
  PlainHostConsole() : screen_(stdout), keyboard_(STDIN_FILENO) {}
  Screen& screen() override { return screen_; }
  Keyboard& keyboard() override { return keyboard_; }
  void Restore() override { screen_.Flush(); }

 private:
  PlainScreen screen_;
  StreamKeyboard keyboard_;
};

}  // namespace

std::unique_ptr<HostConsole> OpenHostConsole() { return std::make_unique<PlainHostConsole>(); }

}  // namespace vork
