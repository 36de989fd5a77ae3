// Keyboards read from a file descriptor: the raw terminal's and the plain stream's, fed
// through a pipe; and the terminal's modes set and put back on a pseudo-terminal.
#include "console/terminal_keyboard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <string_view>

#include "common/poll_pacer.h"
#include "console/key_witness.h"
#include "console/keyboard.h"
#include "console/plain_console.h"
#include "console/terminal_modes.h"

namespace vork {
namespace {

struct Pipe {
  Pipe() { EXPECT_EQ(::pipe(fds), 0); }
  ~Pipe() {
    CloseWriter();
    ::close(fds[0]);
  }
  void Type(std::string_view bytes) {
    ASSERT_EQ(::write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void CloseWriter() {
    if (fds[1] >= 0) ::close(fds[1]);
    fds[1] = -1;
  }
  int reader() const { return fds[0]; }
  int fds[2] = {-1, -1};
};

// Polls as the solver does until a key comes, for at most a second.
int16_t PollUntilKey(Keyboard& keyboard) {
  const int64_t deadline = PollPacer::NowMs() + 1000;
  while (PollPacer::NowMs() < deadline) {
    const int16_t key = keyboard.ReadKeyNoWait();
    if (key != kNoKey) return key;
  }
  return kNoKey;
}

TEST(TerminalKeyboard, PollsFindKeysInTheOrderTyped) {
  Pipe pipe;
  TerminalKeyboard keyboard(pipe.reader());
  EXPECT_EQ(keyboard.ReadKeyNoWait(), kNoKey);
  pipe.Type("D\x1b[A5\r");
  EXPECT_EQ(PollUntilKey(keyboard), 'D');
  EXPECT_EQ(keyboard.ReadKeyNoWait(), 328) << "keys typed ahead follow at once";
  EXPECT_EQ(keyboard.ReadKeyNoWait(), '5');
  EXPECT_EQ(keyboard.WaitKey(), 13);
}

// The solver's loops ask SurelyIdle first and call the keyboard only when it says no: keys
// must still come within the interval, in order, and those typed ahead at once.
TEST(TerminalKeyboard, PollsThatAskSurelyIdleFirstFindEveryKey) {
  Pipe terminal_pipe, stream_pipe;
  TerminalKeyboard terminal(terminal_pipe.reader());
  StreamKeyboard stream(stream_pipe.reader());
  Keyboard* keyboards[] = {&terminal, &stream};
  Pipe* pipes[] = {&terminal_pipe, &stream_pipe};
  const auto poll = [](Keyboard& keyboard) {
    return keyboard.SurelyIdle() ? kNoKey : keyboard.ReadKeyNoWait();
  };
  for (int k = 0; k < 2; ++k) {
    Keyboard& keyboard = *keyboards[k];
    EXPECT_EQ(keyboard.ReadKeyNoWait(), kNoKey);  // an idle look: the pacer rests
    EXPECT_TRUE(keyboard.SurelyIdle()) << k;
    pipes[k]->Type(k == 0 ? "D\x1b[A5" : "D\x1b" "5");
    int16_t first = kNoKey;
    long polls = 0;
    for (const int64_t deadline = PollPacer::NowMs() + 1000;
         first == kNoKey && PollPacer::NowMs() < deadline; ++polls) {
      first = poll(keyboard);
    }
    EXPECT_EQ(first, 'D') << k << " after " << polls << " polls";
    EXPECT_EQ(poll(keyboard), k == 0 ? 328 : kKeyEsc) << k << ": typed ahead, at once";
    EXPECT_EQ(poll(keyboard), '5') << k;
  }
}

TEST(TerminalKeyboard, ALoneEscIsEscOnceNoSequenceFollows) {
  Pipe pipe;
  TerminalKeyboard keyboard(pipe.reader());
  pipe.Type("\x1b");
  EXPECT_EQ(keyboard.WaitKey(), kKeyEsc);
  pipe.Type("\x1b");
  EXPECT_EQ(PollUntilKey(keyboard), kKeyEsc);
}

TEST(TerminalKeyboard, DiscardLooksAtTheTerminalEvenRightAfterAnIdlePoll) {
  Pipe pipe;
  TerminalKeyboard keyboard(pipe.reader());
  EXPECT_EQ(keyboard.ReadKeyNoWait(), kNoKey);  // the next look is some milliseconds away
  pipe.Type("5\x1bOP");
  keyboard.DiscardPendingKeys();
  pipe.Type("7");
  EXPECT_EQ(keyboard.WaitKey(), '7');
}

TEST(TerminalKeyboard, APollBetweenStagesSeesAKeyTypedJustAfterAnIdleLook) {
  // Inside the solver's loops a key typed right after an idle look waits for the next look;
  // a poll between stages looks at once.
  Pipe terminal_pipe, stream_pipe;
  TerminalKeyboard terminal(terminal_pipe.reader());
  StreamKeyboard stream(stream_pipe.reader());
  Keyboard* keyboards[] = {&terminal, &stream};
  Pipe* pipes[] = {&terminal_pipe, &stream_pipe};
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(keyboards[k]->ReadKeyNoWait(), kNoKey);  // an idle look: the next waits
    pipes[k]->Type("\x1b");
    EXPECT_EQ(keyboards[k]->ReadKeyNoWait(), kNoKey) << k;
    keyboards[k]->LookNow();
    EXPECT_EQ(keyboards[k]->ReadKeyNoWait(), kKeyEsc) << k;
  }
}

TEST(TerminalKeyboard, LooksFlushTheScreenAndAGoneTerminalAnswersEsc) {
  Pipe pipe;
  testing::FlushCountingScreen screen;
  TerminalKeyboard keyboard(pipe.reader(), &screen);
  keyboard.ReadKeyNoWait();
  EXPECT_EQ(screen.flushes, 1);
  pipe.CloseWriter();
  EXPECT_EQ(keyboard.WaitKey(), kKeyEsc);
  EXPECT_EQ(keyboard.ReadKeyNoWait(), kNoKey);
}

TEST(StreamKeyboard, BytesAreKeysAndTheEndOfInputAnswersEsc) {
  Pipe pipe;
  StreamKeyboard keyboard(pipe.reader());
  pipe.Type("a\n ");
  EXPECT_EQ(PollUntilKey(keyboard), 'a');
  EXPECT_EQ(keyboard.ReadKeyNoWait(), kKeyEnter);
  EXPECT_EQ(keyboard.WaitKey(), ' ');
  EXPECT_EQ(keyboard.ReadKeyNoWait(), kNoKey);
  pipe.Type("xyz");
  keyboard.DiscardPendingKeys();
  pipe.Type("q");
  pipe.CloseWriter();
  EXPECT_EQ(keyboard.WaitKey(), 'q');
  EXPECT_EQ(keyboard.WaitKey(), kKeyEsc);
  EXPECT_EQ(PollUntilKey(keyboard), kNoKey);
}

// While the run owns the keyboard, Ctrl-C is the user's stop, taken as Esc; Ctrl-\ is a key
// like any other.
TEST(TerminalKeyboard, CtrlCIsEscAndCtrlBackslashAnOrdinaryKey) {
  Pipe pipe;
  TerminalKeyboard keyboard(pipe.reader());
  pipe.Type("\x03\x1c\x03");
  EXPECT_EQ(PollUntilKey(keyboard), kKeyEsc);
  EXPECT_EQ(keyboard.ReadKeyNoWait(), 28);
  EXPECT_EQ(keyboard.WaitKey(), kKeyEsc);
}

// A pseudo-terminal whose modes the tests can set and read back.
struct PseudoTerminal {
  PseudoTerminal() {
    master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return;
    slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  }
  ~PseudoTerminal() {
    if (slave >= 0) ::close(slave);
    if (master >= 0) ::close(master);
  }
  termios Modes() const {
    termios t{};
    ::tcgetattr(slave, &t);
    return t;
  }
  int master = -1, slave = -1;
};

bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
         a.c_cflag == b.c_cflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

TEST(TerminalModes, RawWhileTheRunIsOnAndAsBeforeAfterwards) {
  PseudoTerminal pty;
  ASSERT_GE(pty.slave, 0);
  const termios before = pty.Modes();
  ASSERT_TRUE(EnterRawKeyboard(pty.slave, pty.slave));
  const termios raw = pty.Modes();
  EXPECT_EQ(raw.c_lflag & (ICANON | ECHO), 0u);
  EXPECT_EQ(raw.c_iflag & ICRNL, 0u);
  EXPECT_NE(raw.c_lflag & ISIG, 0u);  // Ctrl-Z still stops the run
  // Ctrl-C and Ctrl-\ reach the run as keys, not as signals.
  EXPECT_EQ(raw.c_cc[VINTR], _POSIX_VDISABLE);
  EXPECT_EQ(raw.c_cc[VQUIT], _POSIX_VDISABLE);
  EXPECT_EQ(raw.c_cc[VSUSP], before.c_cc[VSUSP]);
  RestoreTerminalModes();
  RestoreTerminalModes();
  EXPECT_TRUE(SameModes(pty.Modes(), before));
  // Each call resets colours and cursor; the modes are put back by the first.
  // A pseudo-terminal may hand the two writes over in separate reads: read until both are
  // in or the terminal stays quiet for a second.
  const std::string_view expected = "\x1b[0m\x1b[?25h\x1b[0m\x1b[?25h";
  std::string reset;
  pollfd quiet{pty.master, POLLIN, 0};
  while (reset.size() < expected.size() && ::poll(&quiet, 1, 1000) > 0) {
    char chunk[64];
    const ssize_t got = ::read(pty.master, chunk, sizeof chunk);
    if (got <= 0) break;
    reset.append(chunk, static_cast<size_t>(got));
  }
  EXPECT_EQ(reset, expected);
}

TEST(TerminalModes, PutBackWhenASignalEndsTheProgram) {
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGSEGV, SIGABRT, SIGXCPU, SIGALRM, SIGUSR1,
                            SIGUSR2, SIGTRAP, SIGSYS, SIGVTALRM, SIGPROF, SIGIO, SIGPWR,
                            SIGSTKFLT, SIGRTMIN, SIGRTMAX}) {
    PseudoTerminal pty;
    ASSERT_GE(pty.slave, 0);
    const termios before = pty.Modes();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (!EnterRawKeyboard(pty.slave, pty.slave)) ::_exit(90);
      ::raise(signal_number);
      ::_exit(91);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Ended as the signal ends a program, with the terminal as it was; where a sanitizer
    // handles the crash signals, it was handed on to it and the sanitizer ended the program.
    struct sigaction given {};
    ::sigaction(signal_number, nullptr, &given);
    if (given.sa_handler == SIG_DFL) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << signal_number;
    } else {
      EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) >= 90) << signal_number;
    }
    EXPECT_TRUE(SameModes(pty.Modes(), before)) << signal_number;
  }
}

}  // namespace
}  // namespace vork
