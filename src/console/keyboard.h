// The keyboard: one key at a time, never a line. A key code is the character code (0 to 255)
// or, for a key without a character, 256 plus its PC scan code (F1 315, cursor up 328).
#pragma once

#include <cstdint>

#include "common/idle_source.h"

namespace vork {

inline constexpr int16_t kNoKey = -1;
inline constexpr int16_t kKeyEsc = 27;
inline constexpr int16_t kKeyEnter = 13;
inline constexpr int16_t kKeyBackspace = 8;
inline constexpr int16_t kKeyDel = 127;
inline constexpr int16_t kKeyBlank = 32;
inline constexpr int16_t kExtendedKeyBase = 256;

// SurelyIdle (of IdleSource) tells a poll that surely finds no key without a call.
class Keyboard : public IdleSource {
 public:
  Keyboard() = default;
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;
  virtual ~Keyboard() = default;
  // Takes a waiting key at once, or answers kNoKey. Called inside the solver's loops, so it
  // must be cheap when nothing waits.
  virtual int16_t ReadKeyNoWait() = 0;
  // Waits for a key. When the input has ended for good, answers Esc so no run hangs.
  virtual int16_t WaitKey() = 0;
  // Throws away every key typed so far. A keyboard that looks at its device only now and then
  // to keep ReadKeyNoWait cheap looks at it here at once, so no key typed before a prompt
  // survives into it.
  // The next ReadKeyNoWait looks at the device itself, however recently it last looked: for
  // the single polls between the stages of a run, where a key typed a while ago must be seen.
  virtual void LookNow() {}
  virtual void DiscardPendingKeys() {
    while (ReadKeyNoWait() != kNoKey) {
    }
  }
};

}  // namespace vork
