// The ways a run ends other than a fault. Each is thrown where the run ends and caught once, at
// the program's single way out, which closes files, restores the terminal and then starts the
// menu program, prints the last line or exits.
#pragma once

#include <cstdint>
#include <string>

namespace vork {

enum class RunEndKind {
  kHandBack,      // hand-off record rewritten; start the menu program (program = host path)
  kMissingFile,   // a required file is absent (name = the DOS name as tested)
  kDialogueExit,  // Esc in the insert-disk dialogue
};

struct RunEnd {
  RunEndKind kind;
  std::string name;     // DOS name of the missing file, or of the menu program found
  std::string program;  // host path of the menu program to start
};

// Exit statuses of the ways out that do not start the menu program.
inline constexpr int kExitErrorTrap = 1;
inline constexpr int kExitMissingFile = 2;
inline constexpr int kExitDialogue = 3;

}  // namespace vork
