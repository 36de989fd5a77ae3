// The calculation interrupt: the keyboard looked at between steps and inside the solver's loops.
#pragma once

#include <cstdint>

#include "console/console.h"

namespace vork {

// What a look at the keyboard found: Esc (the abort already confirmed with a key), or a new
// damping factor typed (0: none).
struct KeyboardPoll {
  bool abort = false;
  int16_t damping_factor = 0;
};

// The poll itself, for PollKeyboard when the keyboard may have a key.
KeyboardPoll LookAtKeyboard(Console& console, bool damping_may_change);

// One waiting key at most: Esc shows "CALCULATIONS ABORTED" and waits for a key, the blank
// pauses until a key, "D" (while the damping may change) asks for a new damping factor; any
// other key is consumed. No key: returns at once, and while the keyboard is surely idle
// without a call.
inline KeyboardPoll PollKeyboard(Console& console, bool damping_may_change) {
  if (console.keyboard != nullptr && console.keyboard->SurelyIdle()) return {};
  return LookAtKeyboard(console, damping_may_change);
}

}  // namespace vork
