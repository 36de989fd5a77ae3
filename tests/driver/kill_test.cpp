// The real vork9 killed at many moments of a run: at system calls all through it (every one of
// them while the project file is updated), at moments of the calculation between them, and by
// SIGTERM while the project file is updated. After each kill the project file is the old or the
// complete new one, byte for byte, and the next run, given fresh hand-off files, ends as a run
// of them should: results, the new project file, record 51 and the hand-back, nothing left over.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "support/run_fixture.h"

namespace vork {
namespace {

namespace fs = std::filesystem;
using testing::ReadHostFile;
using testing::TempFolder;
using testing::WriteHostFile;

const fs::path kSamples = fs::path(VORK_SOURCE_DIR) / "examples" / "handoff";
const fs::path kProgram = fs::path(VORK_BINARY_DIR) / "vork9";
const std::string kRecord51 = std::string("P1,C,C,1, 0").append(17, ' ');

// Lays down fresh hand-off files (the project file only when asked) and a menu program that
// notes its start.
void FreshHandoff(const fs::path& folder, bool with_project) {
  for (const char* name : {"VORK.TMP", "VORK.CAL", "VORK.DEF"}) {
    fs::copy_file(kSamples / name, folder / name, fs::copy_options::overwrite_existing);
  }
  if (with_project) {
    fs::copy_file(kSamples / "P1.VRK", folder / "P1.VRK", fs::copy_options::overwrite_existing);
  }
  fs::remove(folder / "MENU.STARTED");
  WriteHostFile(folder / "VORK.EXE", "#!/bin/sh\necho started > MENU.STARTED\n");
  fs::permissions(folder / "VORK.EXE", fs::perms::owner_all);
}

// Starts vork9 in the folder, input and output closed off; traced when asked (it then stops at
// its start, before anything of it has run).
pid_t Start(const fs::path& folder, bool traced) {
  const pid_t child = ::fork();
  if (child != 0) return child;
  if (::chdir(folder.c_str()) != 0) ::_exit(120);
  const int null = ::open("/dev/null", O_RDWR);
  ::dup2(null, 0);
  ::dup2(null, 1);
  ::dup2(null, 2);
  // The leak check of a sanitizer build cannot run under a tracer.
  ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  if (traced) ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
  ::execl(kProgram.c_str(), "vork9", static_cast<char*>(nullptr));
  ::_exit(121);
}

int Wait(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// What the folder holds at one system-call stop of the reference run.
struct Moment {
  bool results = false;       // the results file is there
  ino_t project_inode = 0;    // which project file stands under the name
};

// Runs vork9 traced from system-call stop to stop. At stop `kill_at` (from 1) the signal is
// sent; SIGKILL ends it there, another signal is let through to the program's handler. Without
// a kill the moments of every stop are noted. Tracing ends when the menu program is started.
// Answers the number of stops passed, and the wait status when the run was killed.
struct Traced {
  int stops = 0;
  int status = 0;
  bool killed = false;
};
Traced RunTraced(const fs::path& folder, int kill_at, int signal_number,
                 std::vector<Moment>* moments) {
  Traced traced;
  const pid_t pid = Start(folder, true);
  int status = Wait(pid);  // stopped at its start
  ::ptrace(PTRACE_SETOPTIONS, pid, nullptr,
           PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL);
  int pass_signal = 0;
  for (;;) {
    ::ptrace(PTRACE_SYSCALL, pid, nullptr, pass_signal);
    pass_signal = 0;
    status = Wait(pid);
    if (WIFEXITED(status) || WIFSIGNALED(status)) break;
    if (!WIFSTOPPED(status)) continue;
    if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXEC << 8))) {  // the menu program
      ::ptrace(PTRACE_DETACH, pid, nullptr, 0);
      status = Wait(pid);
      break;
    }
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {  // a signal on its way to the program
      pass_signal = WSTOPSIG(status);
      continue;
    }
    ++traced.stops;
    if (moments != nullptr) {
      Moment m;
      std::error_code ec;
      m.results = fs::exists(folder / "P1.OUT", ec);
      struct stat st;
      if (::stat((folder / "P1.VRK").c_str(), &st) == 0) m.project_inode = st.st_ino;
      moments->push_back(m);
    }
    if (traced.stops == kill_at) {
      traced.killed = true;
      ::kill(pid, signal_number);
      if (signal_number != SIGKILL) {
        // Let the program take the signal: on without stopping at system calls, passing it on.
        ::ptrace(PTRACE_CONT, pid, nullptr, 0);
        for (;;) {
          status = Wait(pid);
          if (WIFEXITED(status) || WIFSIGNALED(status)) break;
          if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXEC << 8))) {  // handed back first
            ::ptrace(PTRACE_DETACH, pid, nullptr, 0);
            status = Wait(pid);
            break;
          }
          ::ptrace(PTRACE_CONT, pid, nullptr, WIFSTOPPED(status) ? WSTOPSIG(status) : 0);
        }
      } else {
        status = Wait(pid);
      }
      break;
    }
  }
  traced.status = status;
  return traced;
}

// A run killed after a delay, untraced.
void RunKilledAfter(const fs::path& folder, std::chrono::microseconds delay) {
  const pid_t pid = Start(folder, false);
  const timespec pause{0, static_cast<long>(delay.count()) * 1000};
  ::nanosleep(&pause, nullptr);
  ::kill(pid, SIGKILL);
  Wait(pid);
}

std::vector<std::string> Hidden(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name[0] == '.') names.push_back(name);
  }
  return names;
}

class KillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kProgram)) GTEST_SKIP() << "no vork9 at " << kProgram;
    // The reference: a whole run, and a second one on its updated project file.
    FreshHandoff(folder.path(), true);
    old_project = ReadHostFile(folder.path() / "P1.VRK");
    const auto begun = std::chrono::steady_clock::now();
    const Traced whole = RunTraced(folder.path(), -1, SIGKILL, &moments);
    traced_span = std::chrono::steady_clock::now() - begun;
    ASSERT_TRUE(WIFEXITED(whole.status) && WEXITSTATUS(whole.status) == 0);
    ASSERT_TRUE(fs::exists(folder.path() / "MENU.STARTED"));
    new_project = ReadHostFile(folder.path() / "P1.VRK");
    results = ReadHostFile(folder.path() / "P1.OUT");
    ASSERT_NE(new_project, old_project);
    FreshHandoff(folder.path(), false);
    ASSERT_EQ(WEXITSTATUS(Wait(Start(folder.path(), false))), 0);
    ASSERT_EQ(ReadHostFile(folder.path() / "P1.VRK"), new_project) << "a second run differs";
  }

  // After a killed run: the project file whole, then the next run as it should end.
  void CheckAfterKill(const std::string& moment) {
    const fs::path& dir = folder.path();
    const std::string project = ReadHostFile(dir / "P1.VRK");
    const bool is_old = project == old_project;
    const bool is_new = project == new_project;
    EXPECT_TRUE(is_old || is_new) << moment << ": the project file is neither the old nor the new";
    ++outcomes[is_old ? "project file old" : is_new ? "project file new" : "project file broken"];
    if (!Hidden(dir).empty()) ++outcomes["copy left by the kill"];
    FreshHandoff(dir, false);
    const int status = Wait(Start(dir, false));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << moment << ": next run " << status;
    EXPECT_TRUE(fs::exists(dir / "MENU.STARTED")) << moment << ": no hand-back in the next run";
    EXPECT_EQ(ReadHostFile(dir / "VORK.DEF").substr(1500, 28), kRecord51) << moment;
    EXPECT_EQ(ReadHostFile(dir / "P1.OUT"), results) << moment;
    EXPECT_EQ(ReadHostFile(dir / "P1.VRK"), new_project) << moment;
    EXPECT_TRUE(Hidden(dir).empty()) << moment << ": a copy left after the next run";
    ++kills;
  }

  void Reset() {
    for (const auto& entry : fs::directory_iterator(folder.path())) fs::remove_all(entry.path());
    FreshHandoff(folder.path(), true);
  }

  TempFolder folder;
  std::string old_project, new_project, results;
  std::vector<Moment> moments;
  std::chrono::steady_clock::duration traced_span{};
  std::map<std::string, int> outcomes;
  int kills = 0;
};

TEST_F(KillTest, TheProjectFileIsOldOrNewAfterEveryKillAndTheNextRunEndsAsItShould) {
  // The update: from the stop where the results file stands to a few stops after the new
  // project file took the name.
  const ino_t old_inode = moments.front().project_inode;
  int first = 0, last = 0;
  for (size_t i = 0; i < moments.size(); ++i) {
    if (first == 0 && moments[i].results) first = static_cast<int>(i) + 1;
    if (last == 0 && moments[i].project_inode != old_inode) last = static_cast<int>(i) + 1;
  }
  ASSERT_GT(first, 0);
  ASSERT_GT(last, first);
  last = std::min(last + 6, static_cast<int>(moments.size()));
  const int stops = static_cast<int>(moments.size());

  // Every stop of the update; elsewhere 150 stops spread evenly over the run.
  std::vector<int> kill_stops;
  for (int stop = first; stop <= last; ++stop) kill_stops.push_back(stop);
  for (int i = 0; i < 150; ++i) kill_stops.push_back(1 + i * (stops - 1) / 149);
  std::sort(kill_stops.begin(), kill_stops.end());
  kill_stops.erase(std::unique(kill_stops.begin(), kill_stops.end()), kill_stops.end());
  for (const int stop : kill_stops) {
    Reset();
    const Traced run = RunTraced(folder.path(), stop, SIGKILL, nullptr);
    if (!run.killed) continue;
    CheckAfterKill("SIGKILL at system-call stop " + std::to_string(stop) + " of " +
                   std::to_string(stops));
  }
  const int syscall_kills = kills;

  // SIGTERM at every stop of the update: the program's own end, which takes its copy away.
  for (int stop = first; stop <= last; ++stop) {
    Reset();
    const Traced run = RunTraced(folder.path(), stop, SIGTERM, nullptr);
    if (!run.killed) continue;
    const std::string moment = "SIGTERM at stop " + std::to_string(stop);
    if (WIFSIGNALED(run.status)) {
      EXPECT_EQ(WTERMSIG(run.status), SIGTERM) << moment;
      EXPECT_TRUE(Hidden(folder.path()).empty()) << moment << ": the copy stayed behind";
    }
    CheckAfterKill(moment);
  }
  const int term_kills = kills - syscall_kills;

  // Moments of an untraced run, between its system calls too, spread over the time a traced
  // run takes (longer than an untraced one, so some kills come after the run).
  std::mt19937 random(13);
  const auto span = std::chrono::duration_cast<std::chrono::microseconds>(traced_span);
  std::uniform_int_distribution<long> delay(0, std::max<long>(span.count(), 1000));
  for (int i = 0; i < 60; ++i) {
    Reset();
    RunKilledAfter(folder.path(), std::chrono::microseconds(delay(random)));
    CheckAfterKill("SIGKILL after a delay, kill " + std::to_string(i));
  }

  RecordProperty("kills", kills);
  RecordProperty("system_call_stops", stops);
  for (const auto& [outcome, count] : outcomes) RecordProperty(outcome, count);
  std::printf("%d kills: %d at system-call stops (%d of the update, stops %d-%d of %d), %d SIGTERM, "
              "%d after delays\n",
              kills, syscall_kills, last - first + 1, first, last, stops, term_kills,
              kills - syscall_kills - term_kills);
  for (const auto& [outcome, count] : outcomes) std::printf("  %s: %d\n", outcome.c_str(), count);
  EXPECT_GE(kills, 200);
}

}  // namespace
}  // namespace vork
