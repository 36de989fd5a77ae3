// Reading keys from a raw terminal.
#include "console/terminal_keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace vork {

bool TerminalKeyboard::ReadAvailable(int timeout_ms) {
  if (ended_) return false;
  pollfd p{fd_, POLLIN, 0};
  int ready;
  do {
    ready = ::poll(&p, 1, timeout_ms);
    // A wait without end gives way to a signal (the run continued after Ctrl-Z, say), so the
    // caller can draw the screen again before it waits on.
  } while (ready < 0 && errno == EINTR && timeout_ms >= 0);
  if (ready <= 0) return false;
  char bytes[256];
  for (;;) {
    const ssize_t got = ::read(fd_, bytes, sizeof bytes);
    if (got > 0) {
      decoder_.Feed(std::string_view(bytes, static_cast<size_t>(got)));
      return true;
    }
    if (got < 0 && errno == EINTR) continue;
    ended_ = true;  // hung up, or the input is gone
    return false;
  }
}

namespace {

// Ctrl-C, the user's stop while the run owns the keyboard, is taken as Esc.
constexpr int16_t kCtrlC = 3;
std::optional<int16_t> AsRunKey(std::optional<int16_t> key) {
  if (key == kCtrlC) return kKeyEsc;
  return key;
}

}  // namespace

std::optional<int16_t> TerminalKeyboard::TakeKey() { return AsRunKey(DecodedKey()); }

std::optional<int16_t> TerminalKeyboard::DecodedKey() {
  if (auto key = decoder_.Next(true)) return key;
  if (decoder_.empty()) return std::nullopt;
  // The start of an escape sequence: its rest follows within milliseconds, or Esc was alone.
  const int64_t deadline = PollPacer::NowMs() + kEscapeSequenceWaitMs;
  for (int64_t left = kEscapeSequenceWaitMs; left > 0; left = deadline - PollPacer::NowMs()) {
    if (!ReadAvailable(static_cast<int>(left))) break;
    if (auto key = decoder_.Next(true)) return key;
  }
  return decoder_.Next(false);
}

int16_t TerminalKeyboard::ReadKeyNoWait() {
  const int16_t key = NextKeyNoWait();
  NoteWhetherIdle();
  return key;
}

int16_t TerminalKeyboard::NextKeyNoWait() {
  if (!decoder_.empty()) {
    if (auto key = TakeKey()) return *key;
  }
  if (!pacer_.Due()) return kNoKey;
  if (screen_ != nullptr) screen_->Flush();
  if (!ReadAvailable(0)) {
    pacer_.Rest();
    return kNoKey;
  }
  pacer_.Wake();  // keys typed ahead are taken at once
  return TakeKey().value_or(kNoKey);
}

int16_t TerminalKeyboard::WaitKey() {
  const int16_t key = NextKey();
  NoteWhetherIdle();
  return key;
}

int16_t TerminalKeyboard::NextKey() {
  for (;;) {
    if (auto key = TakeKey()) return *key;
    if (ended_) return kKeyEsc;
    if (screen_ != nullptr) screen_->Flush();
    ReadAvailable(-1);
  }
}

void TerminalKeyboard::DiscardPendingKeys() {
  do {
    while (TakeKey()) {
    }
  } while (ReadAvailable(0));
  pacer_.Rest();
  NoteWhetherIdle();
}

}  // namespace vork
