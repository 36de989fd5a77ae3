// The plain back end, for when standard output is not a terminal: no escape sequences, every
// message, status line, prompt and notice becomes a plain line of text; keys are read as bytes
// from standard input, and once it has ended no key waits and a wait answers Esc. An output
// that has been closed (the reader of a pipe gone) is written no more; the run goes on. Lines
// go out through the stream's buffer, which is sent on at each Flush (before every wait for a
// key, at the hand-back and at the end) and with a line put out a tenth of a second or more
// after the last sending, so that a long calculation's table still shows as it grows.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "common/poll_pacer.h"
#include "console/keyboard.h"
#include "console/memory_screen.h"

namespace vork {

class PlainScreen : public MemoryScreen {
 public:
  // prompts, when given, gets a copy of each prompt a key is waited for (see ShowPrompt).
  // send_after_ms: how long lines may wait in the stream's buffer before a line sends them.
  explicit PlainScreen(std::FILE* out, std::FILE* prompts = nullptr,
                       int64_t send_after_ms = kSendAfterMs)
      : MemoryScreen(false), out_(out), prompts_(prompts), send_after_ms_(send_after_ms) {}
  void MoveCursor(int row, int column) override;
  void Write(std::string_view text) override;
  void Clear() override;
  void WriteLine(std::string_view text) override;
  void Flush() override;

  // Called before a wait for a key: the lines put out since the last key was taken or the
  // output last sent (the message and the prompt of the wait) are copied to the prompt file,
  // once. A key taken starts the next prompt.
  void ShowPrompt();
  void KeyTaken() { prompt_closed_ = true; }

 private:
  void EmitPendingRow();
  void Put(std::string_view text);  // one line out, unless the output is closed
  void FlushOutput();
  static constexpr int64_t kSendAfterMs = 100;
  std::FILE* out_;
  bool closed_ = false;  // the output was closed (the reader of a pipe gone): nothing more goes
  std::FILE* prompts_;
  int64_t send_after_ms_;
  int64_t sent_ms_ = PollPacer::NowMs();  // when the stream's buffer was last sent
  std::string line_;                      // the line being put out, in UTF-8 with its line end
  std::vector<std::string> prompt_;       // lines put out since the last key or sent output
  bool prompt_closed_ = false;            // the next line put out starts a new prompt
  int pending_row_ = 0;                   // row written since the last line out
  std::array<std::string, kScreenRows + 1> shown_{};  // text last put out for each row
  // Each row's first column written since it was last blank (0: from its first non-blank).
  std::array<int, kScreenRows + 1> origin_{};
};

// The keyboard of a run whose output is not a terminal but whose input is: each wait for a key
// first shows its prompt through the screen's prompt copy, so whoever types sees what is asked.
class PromptShowingKeyboard : public Keyboard {
 public:
  PromptShowingKeyboard(Keyboard& keys, PlainScreen& screen) : keys_(keys), screen_(screen) {}
  int16_t ReadKeyNoWait() override { return Taken(keys_.ReadKeyNoWait()); }
  int16_t WaitKey() override {
    screen_.ShowPrompt();
    return Taken(keys_.WaitKey());
  }
  void LookNow() override { keys_.LookNow(); }
  void DiscardPendingKeys() override { keys_.DiscardPendingKeys(); }

 private:
  int16_t Taken(int16_t key) {
    if (key != kNoKey) screen_.KeyTaken();
    return key;
  }
  Keyboard& keys_;
  PlainScreen& screen_;
};

class StreamKeyboard : public Keyboard {
 public:
  // One byte is one key and none is kept back, so between looks nothing can come.
  explicit StreamKeyboard(int fd) : fd_(fd) { idle_pacer_ = &pacer_; }
  int16_t ReadKeyNoWait() override;
  int16_t WaitKey() override;
  void LookNow() override { pacer_.Wake(); }
  void DiscardPendingKeys() override;

 private:
  int16_t ReadByte(bool wait);
  int fd_;
  bool ended_ = false;
  PollPacer pacer_;
};

}  // namespace vork
