// The keyboard of a real terminal in raw mode: bytes decoded into PC key codes (Ctrl-C as Esc),
// a lone Esc told from an escape sequence by a short wait, and a poll that looks at the terminal
// only every few milliseconds while nothing is typed.
#pragma once

#include <optional>

#include "common/poll_pacer.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/terminal_keys.h"

namespace vork {

// How long the rest of an escape sequence may take to arrive before Esc counts as pressed alone.
inline constexpr int kEscapeSequenceWaitMs = 30;

class TerminalKeyboard : public Keyboard {
 public:
  // screen, when given, is flushed whenever the terminal is looked at, so what a long
  // calculation draws reaches the terminal while it runs.
  explicit TerminalKeyboard(int fd, Screen* screen = nullptr) : fd_(fd), screen_(screen) {}
  int16_t ReadKeyNoWait() override;
  int16_t WaitKey() override;
  void LookNow() override { pacer_.Wake(); }
  void DiscardPendingKeys() override;

 private:
  int16_t NextKeyNoWait();
  int16_t NextKey();
  // Keys decoded but not yet taken (the rest of an escape sequence, say) are taken on the next
  // poll, whatever the pacer says.
  void NoteWhetherIdle() { idle_pacer_ = decoder_.empty() ? &pacer_ : nullptr; }
  // Waits up to timeout_ms (-1: without limit) for bytes and takes all that are there.
  bool ReadAvailable(int timeout_ms);
  std::optional<int16_t> TakeKey();  // Ctrl-C taken as Esc
  std::optional<int16_t> DecodedKey();

  int fd_;
  Screen* screen_;
  KeyDecoder decoder_;
  PollPacer pacer_;
  bool ended_ = false;  // the terminal has gone: no key will come
};

}  // namespace vork
