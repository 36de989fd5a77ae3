// The in-memory screen: writes clip at column 80 and never scroll; plain line output scrolls
// the grid up a row when it reaches the bottom, as a text-mode console does.
#include "console/memory_screen.h"

#include <algorithm>
#include <stdexcept>

#include "common/fault.h"

namespace vork {

MemoryScreen::MemoryScreen(bool keep_lines) : keep_lines_(keep_lines) { Clear(); }

void MemoryScreen::MoveCursor(int row, int column) {
  if (row < 1 || row > kScreenRows || column < 1 || column > kScreenColumns + 1) {
    RaiseFault(kFaultIllegalCall);
  }
  cursor_row_ = row;
  cursor_column_ = column;
}

void MemoryScreen::SetColours(int foreground, int background) {
  foreground_ = foreground & 15;
  background_ = background & 15;
}

void MemoryScreen::Write(std::string_view text) {
  for (char c : text) {
    if (c == '\a') {
      ++bells_;
      continue;
    }
    if (cursor_column_ > kScreenColumns) continue;
    Cell& cell = RowAt(cursor_row_)[static_cast<size_t>(cursor_column_ - 1)];
    cell.character = static_cast<unsigned char>(c);
    cell.foreground = static_cast<uint8_t>(foreground_);
    cell.background = static_cast<uint8_t>(background_);
    ++cursor_column_;
  }
}

void MemoryScreen::Clear() {
  for (auto& row : cells_) {
    for (auto& cell : row) {
      cell = Cell{' ', static_cast<uint8_t>(foreground_), static_cast<uint8_t>(background_)};
    }
  }
  cursor_row_ = 1;
  cursor_column_ = 1;
}

void MemoryScreen::NewLine() {
  cursor_column_ = 1;
  if (cursor_row_ < kScreenRows) {
    ++cursor_row_;
    return;
  }
  top_ = (top_ + 1) % kScreenRows;
  for (auto& cell : RowAt(kScreenRows)) {
    cell = Cell{' ', static_cast<uint8_t>(foreground_), static_cast<uint8_t>(background_)};
  }
}

void MemoryScreen::WriteLine(std::string_view text) {
  if (keep_lines_) lines_.emplace_back(text);
  // A row's room at a time: a character that finds the row full starts the next one.
  while (!text.empty()) {
    if (cursor_column_ > kScreenColumns) NewLine();
    const std::string_view part =
        text.substr(0, static_cast<size_t>(kScreenColumns + 1 - cursor_column_));
    Write(part);
    text.remove_prefix(part.size());
  }
  NewLine();
}

const MemoryScreen::Row& MemoryScreen::RowCells(int row) const {
  if (row < 1 || row > kScreenRows) throw std::out_of_range("no such row");
  return RowAt(row);
}

const Cell& MemoryScreen::At(int row, int column) const {
  return RowCells(row).at(static_cast<size_t>(column - 1));
}

std::string MemoryScreen::Text(int row, int first, int last) const {
  std::string text;
  text.reserve(static_cast<size_t>(std::max(0, last - first + 1)));
  for (int c = first; c <= last; ++c) text += static_cast<char>(At(row, c).character);
  return text;
}

bool MemoryScreen::RowBlank(int row) const {
  for (const Cell& cell : RowCells(row)) {
    if (cell.character != ' ') return false;
  }
  return true;
}

}  // namespace vork
