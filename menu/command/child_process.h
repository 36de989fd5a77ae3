// Another program run to its end as a child of this one: the calculation stage, the browser
// that prints the page. It runs in a given folder, reads nothing (its input is /dev/null) and
// writes its output to a file; the signals that end this program (Ctrl-C, a hang-up, a
// termination) are passed on to it, and reported once it has ended.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vork::command {

struct ChildRun {
  std::filesystem::path program;
  std::vector<std::string> arguments;  // after the program's own name
  std::filesystem::path folder;        // its working folder
  std::filesystem::path output;        // its standard output and error
  std::vector<std::string> unset;      // prefixes of environment variables it does not get
  std::vector<std::string> set;        // "NAME=value": environment variables it gets besides
  std::optional<std::chrono::milliseconds> time_limit;  // ended with SIGKILL past it
};

struct ChildEnd {
  bool started = false;
  std::string failure;  // why it could not be started
  int exit_status = 0;  // its exit status, or 128 + the signal that ended it
  bool timed_out = false;
  int passed_signal = 0;  // a signal that came to this program while the child ran, or 0
};

ChildEnd RunChild(const ChildRun& run);

}  // namespace vork::command
