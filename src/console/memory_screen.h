// An 80 x 25 screen held in memory: the grid of cells the real terminal back end draws from,
// and the screen tests read back.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/screen.h"

namespace vork {

struct Cell {
  unsigned char character = ' ';
  uint8_t foreground = 7;
  uint8_t background = 0;
  bool operator==(const Cell&) const = default;
};

class MemoryScreen : public Screen {
 public:
  MemoryScreen() : MemoryScreen(true) {}

  void MoveCursor(int row, int column) override;
  void ShowCursor(bool shown) override { cursor_shown_ = shown; }
  void SetColours(int foreground, int background) override;
  void Write(std::string_view text) override;
  void Clear() override;
  void Bell() override { ++bells_; }
  void WriteLine(std::string_view text) override;

  const Cell& At(int row, int column) const;
  using Row = std::array<Cell, kScreenColumns>;
  // The cells of a row, column 1 first.
  const Row& RowCells(int row) const;
  // The characters of a row, columns first to last (1-based, inclusive).
  std::string Text(int row, int first = 1, int last = kScreenColumns) const;
  // Whether a row holds nothing but blanks.
  bool RowBlank(int row) const;
  int cursor_row() const { return cursor_row_; }
  int cursor_column() const { return cursor_column_; }
  bool cursor_shown() const { return cursor_shown_; }
  int bells() const { return bells_; }
  int foreground() const { return foreground_; }
  int background() const { return background_; }
  // Every line written as plain line output, in order (none where the lines are not kept).
  const std::vector<std::string>& lines() const { return lines_; }

 protected:
  // A back end that sends each line on keeps none of them: a report of 25,000 lines would
  // otherwise be held twice.
  explicit MemoryScreen(bool keep_lines);

 private:
  void NewLine();
  // Rows count from the top of the grid, which moves down a row as the grid scrolls, so that
  // a scroll blanks one row rather than moving them all.
  Row& RowAt(int row) { return cells_[static_cast<size_t>((row - 1 + top_) % kScreenRows)]; }
  const Row& RowAt(int row) const {
    return cells_[static_cast<size_t>((row - 1 + top_) % kScreenRows)];
  }

  std::array<Row, kScreenRows> cells_{};
  int top_ = 0;  // the grid's row that shows as row 1
  bool keep_lines_;
  int cursor_row_ = 1;
  int cursor_column_ = 1;
  bool cursor_shown_ = true;
  int foreground_ = 7;
  int background_ = 0;
  int bells_ = 0;
  std::vector<std::string> lines_;
};

}  // namespace vork
