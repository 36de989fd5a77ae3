// The 80 x 25 screen drawn on a real terminal at its top left: the grid is kept in memory and
// each Flush sends, in one piece, only the cells that changed since the last one, as ANSI
// sequences with the 16 PC colours and the code page 437 characters in UTF-8. Cells the run
// never wrote are never sent, so the menu program's last screen stays until written over.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "console/memory_screen.h"

namespace vork {

class TerminalScreen : public MemoryScreen {
 public:
  using Sender = std::function<void(std::string_view)>;
  // send puts one update out to the terminal; rows and columns are the terminal's size, and
  // cells beyond it are kept but not drawn.
  explicit TerminalScreen(Sender send, int rows = kScreenRows, int columns = kScreenColumns);

  void MoveCursor(int row, int column) override;
  void ShowCursor(bool shown) override;
  void Write(std::string_view text) override;
  void Clear() override;
  void Bell() override;
  void WriteLine(std::string_view text) override;
  void Flush() override;

  // The sequence that leaves the terminal in its own colours with its cursor shown.
  static constexpr std::string_view kResetSequence = "\x1b[0m\x1b[?25h";

 private:
  struct Shown {
    Cell cell;
    bool known = false;    // the terminal shows this cell as drawn by this run
    bool touched = false;  // the run has written the cell
  };
  void AppendCell(std::string& out, int row, int column, const Cell& cell);

  Sender send_;
  int rows_, columns_;
  std::array<std::array<Shown, kScreenColumns>, kScreenRows> shown_{};
  bool dirty_ = false;
  int bells_pending_ = 0;
  // What the terminal is known to be at: cursor, colours, cursor shown; 0 / -1 for unknown.
  int term_row_ = 0, term_column_ = 0;
  int term_foreground_ = -1, term_background_ = -1;
  int term_cursor_shown_ = -1;
  // Plain lines have been written: the terminal's cursor is where the last one left it.
  bool after_lines_ = false;
};

// The SGR parameters of a PC colour: 30 to 37 and 90 to 97 as foreground, 40 to 47 and 100 to
// 107 as background, so bright backgrounds show as such.
int AnsiForeground(int pc_colour);
int AnsiBackground(int pc_colour);

}  // namespace vork
