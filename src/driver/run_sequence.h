// The fixed sequence of stages of one run, from the hand-off files to the hand-back.
#pragma once

namespace vork {

struct Run;

// Runs every stage in order; leaves only by throwing RunEnd or Fault.
[[noreturn]] void RunSequence(Run& run);

}  // namespace vork
