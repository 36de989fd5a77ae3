// Plain-line screen and byte keyboard for runs whose output or input is not a terminal.
#include "console/plain_console.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "console/terminal_charset.h"

namespace vork {
namespace {

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string TrimmedRight(const std::string& text) {
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

bool AllBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string::npos; }

// The line in UTF-8, as the terminal shows code page 437 (the table's rule line is "═"), in
// place of what `out` held. The printable ASCII characters are their own UTF-8 form.
void ToUnicode(std::string_view text, std::string& out) {
  out.clear();
  while (!text.empty()) {
    const auto plain = std::find_if(text.begin(), text.end(), [](char c) {
      return static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126;
    });
    out.append(text.begin(), plain);
    text.remove_prefix(static_cast<size_t>(plain - text.begin()));
    if (text.empty()) break;
    out += Cp437Glyph(static_cast<unsigned char>(text.front()));
    text.remove_prefix(1);
  }
}

}  // namespace

void PlainScreen::EmitPendingRow() {
  if (pending_row_ == 0) return;
  const auto row = static_cast<size_t>(pending_row_);
  // The row from where its text was written, so that the blanks a table line starts with keep
  // it under its head.
  const std::string text = origin_[row] == 0 ? Trimmed(Text(pending_row_))
                                             : TrimmedRight(Text(pending_row_, origin_[row]));
  // A row is put out when its text changed; blanked rows print nothing. A row that takes the
  // text the row below it showed has scrolled up (the iteration table keeps its last ten
  // lines), so only the new line at the bottom is put out.
  const bool scrolled = row < kScreenRows && text == shown_[row + 1];
  if (!text.empty() && text != shown_[row] && !scrolled) Put(text);
  shown_[row] = text;
  pending_row_ = 0;
}

void PlainScreen::MoveCursor(int row, int column) {
  if (row != pending_row_) EmitPendingRow();
  MemoryScreen::MoveCursor(row, column);
}

void PlainScreen::Write(std::string_view text) {
  const int row = cursor_row();
  const int column = cursor_column();
  int& origin = origin_[static_cast<size_t>(row)];
  const bool row_was_blank = RowBlank(row);
  pending_row_ = row;
  MemoryScreen::Write(text);
  if (RowBlank(row)) {
    origin = 0;
  } else if (row_was_blank) {
    origin = column;
  } else if (origin != 0 && !AllBlank(text)) {
    origin = std::min(origin, column);
  }
}

void PlainScreen::Clear() {
  EmitPendingRow();
  MemoryScreen::Clear();
  shown_.fill({});
  origin_.fill(0);
}

void PlainScreen::WriteLine(std::string_view text) {
  EmitPendingRow();
  MemoryScreen::WriteLine(text);
  pending_row_ = 0;
  origin_.fill(0);  // the lines may have scrolled the rows: each is taken as it stands
  Put(text);
}

void PlainScreen::Flush() {
  EmitPendingRow();
  FlushOutput();
  if (!prompt_.empty()) prompt_closed_ = true;
}

void PlainScreen::FlushOutput() {
  sent_ms_ = PollPacer::NowMs();
  if (closed_) return;
  if (std::fflush(out_) != 0) closed_ = true;
}

void PlainScreen::Put(std::string_view text) {
  ToUnicode(text, line_);
  line_ += '\n';
  if (!closed_ &&
      (std::fwrite(line_.data(), 1, line_.size(), out_) != line_.size() || std::ferror(out_))) {
    closed_ = true;
  }
  if (PollPacer::NowMs() - sent_ms_ >= send_after_ms_) FlushOutput();
  if (prompts_ == nullptr) return;
  if (prompt_closed_) prompt_.clear();
  prompt_closed_ = false;
  prompt_.push_back(line_);
}

void PlainScreen::ShowPrompt() {
  Flush();
  if (prompts_ == nullptr) return;
  for (const std::string& line : prompt_) std::fwrite(line.data(), 1, line.size(), prompts_);
  std::fflush(prompts_);
  prompt_.clear();
}

int16_t StreamKeyboard::ReadByte(bool wait) {
  if (ended_) return kNoKey;
  if (!wait) {
    if (!pacer_.Due()) return kNoKey;
    pollfd p{fd_, POLLIN, 0};
    const int ready = ::poll(&p, 1, 0);
    if (ready <= 0 || (p.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) == 0) {
      pacer_.Rest();
      return kNoKey;
    }
  }
  // One byte per key, so that input not read by this run is left for the menu program.
  unsigned char byte = 0;
  for (;;) {
    const ssize_t got = ::read(fd_, &byte, 1);
    if (got == 1) {
      pacer_.Wake();  // keys typed ahead follow at once
      return byte == '\n' ? kKeyEnter : byte;
    }
    if (got < 0 && errno == EINTR) continue;
    ended_ = true;  // end of input, or no input at all
    no_more_keys_ = true;
    return kNoKey;
  }
}

int16_t StreamKeyboard::ReadKeyNoWait() { return ReadByte(false); }

void StreamKeyboard::DiscardPendingKeys() {
  pacer_.Wake();
  while (ReadByte(false) != kNoKey) {
  }
}

int16_t StreamKeyboard::WaitKey() {
  const int16_t key = ReadByte(true);
  return key == kNoKey ? kKeyEsc : key;
}

}  // namespace vork
