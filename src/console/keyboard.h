// The keyboard: one key at a time, never a line. A key code is the character code (0 to 255)
// or, for a key without a character, 256 plus its PC scan code (F1 315, cursor up 328).
#pragma once

#include <cstdint>

#include "console/poll_pacer.h"

namespace vork {

inline constexpr int16_t kNoKey = -1;
inline constexpr int16_t kKeyEsc = 27;
inline constexpr int16_t kKeyEnter = 13;
inline constexpr int16_t kKeyBackspace = 8;
inline constexpr int16_t kKeyDel = 127;
inline constexpr int16_t kKeyBlank = 32;
inline constexpr int16_t kExtendedKeyBase = 256;

class Keyboard {
 public:
  Keyboard() = default;
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;
  virtual ~Keyboard() = default;
  // A poll that surely finds no key, told without a call: the keyboard has said that nothing
  // can come before its pacer's next look, and the pacer counts the poll as one of its own.
  bool SurelyIdle() {
    return no_more_keys_ || (idle_pacer_ != nullptr && idle_pacer_->SurelyNotDue());
  }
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

 protected:
  // Set while nothing can come but what the pacer's next look at the device finds.
  PollPacer* idle_pacer_ = nullptr;
  // Set once the input has ended for good and no key is kept back.
  bool no_more_keys_ = false;
};

}  // namespace vork
