// Running a child program: fork, then in the child the folder, the input, the output and the
// environment set up and the program started without a shell (its name and arguments are
// never read as shell text).
#include "menu/command/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace vork::command {
namespace {

constexpr int kPassedSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
volatile sig_atomic_t g_child = 0;
volatile sig_atomic_t g_signal = 0;

void PassOn(int signal) {
  g_signal = signal;
  if (g_child > 0) ::kill(static_cast<pid_t>(g_child), signal);
}

bool Unset(const char* entry, const std::vector<std::string>& prefixes) {
  for (const std::string& prefix : prefixes) {
    if (std::strncmp(entry, prefix.c_str(), prefix.size()) == 0) return true;
  }
  return false;
}

// In the child, between fork and exec: only calls that are safe there.
[[noreturn]] void StartInChild(const ChildRun& run, char* const* argv, char* const* envp,
                               int error_pipe) {
  struct sigaction given {};
  given.sa_handler = SIG_DFL;
  sigemptyset(&given.sa_mask);
  for (const int signal : kPassedSignals) ::sigaction(signal, &given, nullptr);
  const int input = ::open("/dev/null", O_RDONLY);
  const int output = ::open(run.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (input < 0 || output < 0 || ::dup2(input, STDIN_FILENO) < 0 ||
      ::dup2(output, STDOUT_FILENO) < 0 || ::dup2(output, STDERR_FILENO) < 0 ||
      ::chdir(run.folder.c_str()) != 0) {
    const int error = errno;
    (void)!::write(error_pipe, &error, sizeof error);
    ::_exit(127);
  }
  ::execve(run.program.c_str(), argv, envp);
  const int error = errno;
  (void)!::write(error_pipe, &error, sizeof error);
  ::_exit(127);
}

}  // namespace

ChildEnd RunChild(const ChildRun& run) {
  ChildEnd end;
  std::vector<std::string> words = {run.program.string()};
  words.insert(words.end(), run.arguments.begin(), run.arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<std::string> set = run.set;
  std::vector<char*> envp;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!Unset(*entry, run.unset)) envp.push_back(*entry);
  }
  for (std::string& entry : set) envp.push_back(entry.data());
  envp.push_back(nullptr);

  // The child tells through this pipe why it could not start; exec closes it otherwise.
  int pipe_ends[2];
  if (::pipe2(pipe_ends, O_CLOEXEC) != 0) {
    end.failure = std::strerror(errno);
    return end;
  }
  struct sigaction pass {}, given[std::size(kPassedSignals)];
  pass.sa_handler = PassOn;
  sigemptyset(&pass.sa_mask);
  g_signal = 0;
  for (size_t i = 0; i < std::size(kPassedSignals); ++i) {
    ::sigaction(kPassedSignals[i], &pass, &given[i]);
  }
  const pid_t child = ::fork();
  if (child == 0) StartInChild(run, argv.data(), envp.data(), pipe_ends[1]);
  g_child = child;
  ::close(pipe_ends[1]);
  if (child < 0) {
    end.failure = std::strerror(errno);
  } else {
    int error = 0;
    ssize_t got;
    while ((got = ::read(pipe_ends[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    if (got == sizeof error) end.failure = std::strerror(error);
    const auto deadline = std::chrono::steady_clock::now() +
                          run.time_limit.value_or(std::chrono::milliseconds::zero());
    int status = 0;
    for (;;) {
      const pid_t done = ::waitpid(child, &status, run.time_limit ? WNOHANG : 0);
      if (done == child) break;
      if (done < 0 && errno != EINTR) break;
      if (run.time_limit && done == 0) {
        if (std::chrono::steady_clock::now() >= deadline && !end.timed_out) {
          end.timed_out = true;
          ::kill(child, SIGKILL);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    }
    end.started = end.failure.empty();
    end.exit_status = WIFEXITED(status)     ? WEXITSTATUS(status)
                      : WIFSIGNALED(status) ? 128 + WTERMSIG(status)
                                            : 0;
  }
  ::close(pipe_ends[0]);
  g_child = 0;
  for (size_t i = 0; i < std::size(kPassedSignals); ++i) {
    ::sigaction(kPassedSignals[i], &given[i], nullptr);
  }
  end.passed_signal = g_signal;
  return end;
}

}  // namespace vork::command
