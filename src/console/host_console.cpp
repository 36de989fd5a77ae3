// Chooses the console back end of the process: the real terminal when standard input and output
// are both terminals, plain lines otherwise (with the terminal's keys when only the input is one).
#include "console/host_console.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "console/plain_console.h"
#include "console/terminal_keyboard.h"
#include "console/terminal_modes.h"
#include "console/terminal_screen.h"

namespace vork {
namespace {

// The whole update in one write: the terminal never shows half of it for long.
void SendToTerminal(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // the terminal has gone; nothing left to show it to
    bytes.remove_prefix(static_cast<size_t>(written));
  }
}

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

// A console whose keyboard is the raw terminal: its modes go back on every way out.
class RawKeyboardHostConsole : public HostConsole {
 public:
  void Restore() override {
    screen().Flush();
    RestoreTerminalModes();
  }
};

// Output not a terminal but the keyboard one (`vork9 > log`): plain lines go to the output,
// keys are taken from the raw terminal, and each prompt waiting for a key is shown on standard
// error too when that is a terminal.
class RedirectedHostConsole : public RawKeyboardHostConsole {
 public:
  RedirectedHostConsole()
      : screen_(stdout, ::isatty(STDERR_FILENO) ? stderr : nullptr),
        terminal_(STDIN_FILENO, &screen_),
        keyboard_(terminal_, screen_) {}
  ~RedirectedHostConsole() override { Restore(); }
  Screen& screen() override { return screen_; }
  Keyboard& keyboard() override { return keyboard_; }

 private:
  PlainScreen screen_;
  TerminalKeyboard terminal_;
  PromptShowingKeyboard keyboard_;
};

class TerminalHostConsole : public RawKeyboardHostConsole {
 public:
  TerminalHostConsole(int rows, int columns)
      : screen_(SendToTerminal, rows, columns), keyboard_(STDIN_FILENO, &screen_) {}
  ~TerminalHostConsole() override { Restore(); }
  Screen& screen() override { return screen_; }
  Keyboard& keyboard() override { return keyboard_; }

 private:
  TerminalScreen screen_;
  TerminalKeyboard keyboard_;
};

}  // namespace

std::unique_ptr<HostConsole> OpenHostConsole() {
  if (!::isatty(STDOUT_FILENO)) {
    // No reset sequences on restoring: they would go into the redirected output.
    if (::isatty(STDIN_FILENO) && EnterRawKeyboard(STDIN_FILENO, -1)) {
      return std::make_unique<RedirectedHostConsole>();
    }
    return std::make_unique<PlainHostConsole>();
  }
  if (!::isatty(STDIN_FILENO)) return std::make_unique<PlainHostConsole>();
  winsize size{};
  int rows = kScreenRows, columns = kScreenColumns;
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    rows = size.ws_row;
    columns = size.ws_col;
  }
  if (!EnterRawKeyboard(STDIN_FILENO, STDOUT_FILENO)) return std::make_unique<PlainHostConsole>();
  if (rows < kScreenRows || columns < kScreenColumns) {
    SendToTerminal("THE TERMINAL IS SMALLER THAN 80 X 25: PART OF THE SCREEN WILL NOT SHOW\r\n");
  }
  return std::make_unique<TerminalHostConsole>(rows, columns);
}

}  // namespace vork
