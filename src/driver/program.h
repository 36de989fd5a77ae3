// One run of the calculation program from start to its single way out.
#pragma once

#include <string>

namespace vork {

struct Run;

struct ProgramOutcome {
  int exit_status = 0;
  std::string program;  // host path of the menu program to start, when the run handed back
};

// Runs the sequence and settles how it ended: the hand-back names the menu program to start;
// the missing-file stop, the dialogue's exit and the error trap write their lines and give
// their exit status. Nothing escapes it.
ProgramOutcome RunProgram(Run& run);

}  // namespace vork
