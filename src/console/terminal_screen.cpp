// Drawing the in-memory grid on an ANSI terminal, changed cells only, one write per update.
#include "console/terminal_screen.h"

#include <algorithm>

#include "console/terminal_charset.h"
#include "console/terminal_modes.h"

namespace vork {
namespace {

// PC colour order (black, blue, green, cyan, red, magenta, brown, grey) to ANSI order (black,
// red, green, yellow, blue, magenta, cyan, white).
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void AppendPosition(std::string& out, int row, int column) {
  out += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

}  // namespace

int AnsiForeground(int pc_colour) {
  const int c = pc_colour & 15;
  return (c < 8 ? 30 : 90) + kAnsiOfPc[c & 7];
}

int AnsiBackground(int pc_colour) {
  const int c = pc_colour & 15;
  return (c < 8 ? 40 : 100) + kAnsiOfPc[c & 7];
}

TerminalScreen::TerminalScreen(Sender send, int rows, int columns)
    : MemoryScreen(false),
      send_(std::move(send)),
      rows_(std::min(rows, kScreenRows)),
      columns_(std::min(columns, kScreenColumns)) {}

void TerminalScreen::MoveCursor(int row, int column) {
  MemoryScreen::MoveCursor(row, column);
  dirty_ = true;
}

void TerminalScreen::ShowCursor(bool shown) {
  MemoryScreen::ShowCursor(shown);
  dirty_ = true;
}

void TerminalScreen::Write(std::string_view text) {
  const int row = cursor_row();
  int column = cursor_column();
  for (char c : text) {
    if (c == '\a') {
      ++bells_pending_;
    } else if (column <= kScreenColumns) {
      shown_[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)].touched = true;
      ++column;
    }
  }
  MemoryScreen::Write(text);
  dirty_ = true;
}

void TerminalScreen::Clear() {
  MemoryScreen::Clear();
  for (auto& row : shown_) {
    for (auto& s : row) s.touched = true;
  }
  dirty_ = true;
}

void TerminalScreen::Bell() {
  MemoryScreen::Bell();
  ++bells_pending_;
  dirty_ = true;
}

void TerminalScreen::AppendCell(std::string& out, int row, int column, const Cell& cell) {
  if (row != term_row_ || column != term_column_) AppendPosition(out, row, column);
  if (cell.foreground != term_foreground_ || cell.background != term_background_) {
    out += "\x1b[" + std::to_string(AnsiForeground(cell.foreground)) + ";" +
           std::to_string(AnsiBackground(cell.background)) + "m";
    term_foreground_ = cell.foreground;
    term_background_ = cell.background;
  }
  out += Cp437Glyph(cell.character);
  term_row_ = row;
  // After the last column the terminal's own cursor position is uncertain (pending wrap).
  term_column_ = column < kScreenColumns ? column + 1 : 0;
}

void TerminalScreen::Flush() {
  if (TakeTerminalResumed()) {
    // Back from a stop: the shell wrote over the screen, so every cell the run drew is sent
    // again and nothing is assumed of the terminal's cursor and colours.
    for (auto& row : shown_) {
      for (Shown& s : row) s.known = false;
    }
    term_row_ = term_column_ = 0;
    term_foreground_ = term_background_ = -1;
    term_cursor_shown_ = -1;
    after_lines_ = false;
    dirty_ = true;
  }
  if (!dirty_) return;
  std::string out;
  for (int r = 1; r <= rows_; ++r) {
    const Row& cells = RowCells(r);
    for (int c = 1; c <= columns_; ++c) {
      Shown& s = shown_[static_cast<size_t>(r - 1)][static_cast<size_t>(c - 1)];
      const Cell& cell = cells[static_cast<size_t>(c - 1)];
      if (!s.touched || (s.known && s.cell == cell)) continue;
      if (out.empty() && term_cursor_shown_ != 0) {
        out += "\x1b[?25l";  // no cursor flickering across the screen while cells are drawn
        term_cursor_shown_ = 0;
      }
      AppendCell(out, r, c, cell);
      after_lines_ = false;
      s.cell = cell;
      s.known = true;
    }
  }
  out.append(static_cast<size_t>(bells_pending_), '\a');
  bells_pending_ = 0;
  const int row = std::min(cursor_row(), rows_);
  const int column = std::min(cursor_column(), columns_);
  if (!after_lines_ && (row != term_row_ || column != term_column_)) {
    AppendPosition(out, row, column);
    term_row_ = row;
    term_column_ = column;
  }
  const int shown = cursor_shown() ? 1 : 0;
  if (shown != term_cursor_shown_) {
    out += shown ? "\x1b[?25h" : "\x1b[?25l";
    term_cursor_shown_ = shown;
  }
  dirty_ = false;
  if (!out.empty()) send_(out);
}

void TerminalScreen::WriteLine(std::string_view text) {
  // Plain line output at the cursor, in the current colours: the terminal itself moves to
  // the next line and scrolls, as a console does with such lines.
  Flush();
  std::string out;
  const int row = std::min(cursor_row(), rows_);
  const int column = std::min(cursor_column(), columns_);
  if (!after_lines_ && (row != term_row_ || column != term_column_)) {
    AppendPosition(out, row, column);
  }
  out += "\x1b[" + std::to_string(AnsiForeground(foreground())) + ";" +
         std::to_string(AnsiBackground(background())) + "m";
  for (char c : text) out += Cp437Glyph(static_cast<unsigned char>(c));
  out += "\r\n";
  MemoryScreen::WriteLine(text);
  // The terminal has moved on under the grid: take what it shows now as drawn.
  for (int r = 1; r <= kScreenRows; ++r) {
    const Row& cells = RowCells(r);
    auto& shown = shown_[static_cast<size_t>(r - 1)];
    for (size_t c = 0; c < cells.size(); ++c) {
      shown[c].cell = cells[c];
      shown[c].known = true;
    }
  }
  term_row_ = term_column_ = 0;
  after_lines_ = true;
  term_foreground_ = foreground();
  term_background_ = background();
  dirty_ = false;
  send_(out);
}

}  // namespace vork
