// The plain back end, for when standard output is not a terminal: no escape sequences, every
// message, status line, prompt and notice becomes a plain line of text; keys are read as bytes
// from standard input, and once it has ended no key waits and a wait answers Esc. An output
// that has been closed (the reader of a pipe gone) is written no more; the run goes on.
#pragma once

#include <array>
#include <cstdio>
#include <string>

#include "console/keyboard.h"
#include "console/memory_screen.h"
#include "console/poll_pacer.h"

namespace vork {

class PlainScreen : public MemoryScreen {
 public:
  explicit PlainScreen(std::FILE* out) : out_(out) {}
  void MoveCursor(int row, int column) override;
  void Write(std::string_view text) override;
  void Clear() override;
  void WriteLine(std::string_view text) override;
  void Flush() override;

 private:
  void EmitPendingRow();
  void Put(const std::string& line);  // one line out, unless the output is closed
  std::FILE* out_;
  bool closed_ = false;
  int pending_row_ = 0;                               // row written since the last line out
  std::array<std::string, kScreenRows + 1> shown_{};  // text last put out for each row
};

class StreamKeyboard : public Keyboard {
 public:
  explicit StreamKeyboard(int fd) : fd_(fd) {}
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
