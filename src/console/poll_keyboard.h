// The calculation interrupt: looked at between steps and inside the solver's loops.
#pragma once

#include "driver/run_state.h"

namespace vork {

// The poll itself, for PollKeyboard when the keyboard may have a key.
void LookAtKeyboard(Run& run);

// One waiting key at most: Esc aborts (hand-back with status 0), the blank pauses, "D" while
// iterating asks for a new damping factor; any other key is consumed. No key: returns at once,
// and while the keyboard is surely idle without a call.
inline void PollKeyboard(Run& run) {
  if (run.console.keyboard != nullptr && run.console.keyboard->SurelyIdle()) return;
  LookAtKeyboard(run);
}

}  // namespace vork
