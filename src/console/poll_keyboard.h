// The calculation interrupt: looked at between steps and inside the solver's loops.
#pragma once

namespace vork {

struct Run;

// One waiting key at most: Esc aborts (hand-back with status 0), the blank pauses, "D" while
// iterating asks for a new damping factor; any other key is consumed. No key: returns at once.
void PollKeyboard(Run& run);

}  // namespace vork
