// Raw keyboard modes and their restoration, from the program's end and from signal handlers.
#include "console/terminal_modes.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "console/terminal_screen.h"

namespace vork {
namespace {

// Signals whose default action ends the program (SIGPIPE and SIGXFSZ are ignored by the
// program instead: a closed output or a file beyond the size limit is a failed write).
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
                                  SIGFPE,  SIGUSR1,   SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
                                  SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO, SIGPWR,
                                  SIGSYS};

// Plain data a signal handler may read.
termios g_saved_modes{};
int g_input_fd = -1;
int g_output_fd = -1;
volatile sig_atomic_t g_raw = 0;
struct sigaction g_previous[NSIG];
bool g_handlers_installed = false;
void (*volatile g_cleanup)() = nullptr;
termios g_raw_modes{};
volatile sig_atomic_t g_resumed = 0;

// Ctrl-Z: the shell gets its terminal back as it was while the run stands still; on resumption
// the keyboard is raw again and the screen is drawn anew over whatever the shell wrote.
void OnStopSignal(int) {
  const int saved_errno = errno;
  const bool was_raw = g_raw != 0;
  RestoreTerminalModes();
  signal(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(SIGTSTP);  // stops here until continued
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTSTP, &action, nullptr);
  if (was_raw) {
    tcsetattr(g_input_fd, TCSADRAIN, &g_raw_modes);
    g_raw = 1;
    g_resumed = 1;
  }
  errno = saved_errno;
}

void OnEndingSignal(int signal_number) {
  RestoreTerminalModes();
  if (g_cleanup != nullptr) g_cleanup();
  // Hand the signal on to what was there before (the default ends the program); it is taken
  // as this handler returns.
  sigaction(signal_number, &g_previous[signal_number], nullptr);
  raise(signal_number);
}

// Our handler for a signal, unless the program was started with it ignored (nohup, say) or it
// is one the program ignores itself.
void Catch(int signal_number, const struct sigaction& action) {
  struct sigaction previous {};
  if (sigaction(signal_number, nullptr, &previous) != 0) return;
  if (previous.sa_handler == SIG_IGN) return;
  g_previous[signal_number] = previous;
  sigaction(signal_number, &action, nullptr);
}

}  // namespace

void InstallEndingSignalHandlers() {
  if (g_handlers_installed) return;
  g_handlers_installed = true;
  struct sigaction action {};
  action.sa_handler = OnEndingSignal;
  sigemptyset(&action.sa_mask);
  for (int signal_number : kEndingSignals) Catch(signal_number, action);
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
    Catch(signal_number, action);
  }
  // A shell without job control ignores the stop signal for its children: leave that be.
  struct sigaction stop {};
  sigaction(SIGTSTP, nullptr, &stop);
  if (stop.sa_handler != SIG_IGN) {
    action.sa_handler = OnStopSignal;
    sigaction(SIGTSTP, &action, nullptr);
  }
  std::atexit(RestoreTerminalModes);
}

void SetSignalCleanup(void (*cleanup)()) { g_cleanup = cleanup; }

bool EnterRawKeyboard(int input_fd, int output_fd) {
  termios modes{};
  if (tcgetattr(input_fd, &modes) != 0) return false;
  g_saved_modes = modes;
  g_input_fd = input_fd;
  g_output_fd = output_fd;
  // Keys one by one as typed: no line editing, no echo, Enter as carriage return, Ctrl-S and
  // Ctrl-Q as keys. Ctrl-C and Ctrl-\ come as keys too (the run takes Ctrl-C as its stop key);
  // Ctrl-Z still stops the run. Output processing stays as it was.
  modes.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ECHONL | IEXTEN));
  modes.c_iflag &= static_cast<tcflag_t>(~(ICRNL | INLCR | IGNCR | IXON | ISTRIP));
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  modes.c_cc[VINTR] = _POSIX_VDISABLE;
  modes.c_cc[VQUIT] = _POSIX_VDISABLE;
  g_raw_modes = modes;
  InstallEndingSignalHandlers();
  g_raw = 1;
  // At once and without flushing: keys typed before the run started stay waiting for it.
  if (tcsetattr(input_fd, TCSANOW, &modes) != 0) {
    g_raw = 0;
    return false;
  }
  return true;
}

bool TakeTerminalResumed() {
  if (!g_resumed) return false;
  g_resumed = 0;
  return true;
}

void RestoreTerminalModes() {
  // Colours and cursor are put back every time: lines written after an earlier restore (the
  // error line after a failed start of the menu program) leave their colours behind.
  const std::string_view reset = TerminalScreen::kResetSequence;
  if (g_output_fd >= 0) {
    [[maybe_unused]] const ssize_t written = write(g_output_fd, reset.data(), reset.size());
  }
  if (!g_raw) return;
  g_raw = 0;
  tcsetattr(g_input_fd, TCSADRAIN, &g_saved_modes);
}

}  // namespace vork
