// Test support for the console: a scripted keyboard that remembers what the screen showed each
// time the run waited for a key, and a screen that counts how often it was flushed.
#pragma once

#include <string>
#include <vector>

#include "console/memory_screen.h"
#include "console/scripted_keyboard.h"

namespace vork::testing {

// What one row showed, and in which colours, when the run waited for a key.
struct WaitSnapshot {
  std::string text;  // the whole row, columns 1 to 80
  std::vector<Cell> cells;
  int cursor_row = 0;
  int cursor_column = 0;
  bool cursor_shown = false;
};

class WitnessKeyboard : public ScriptedKeyboard {
 public:
  WitnessKeyboard(const MemoryScreen& screen, int row) : screen_(screen), row_(row) {}
  int16_t WaitKey() override {
    WaitSnapshot shot;
    shot.text = screen_.Text(row_);
    for (int c = 1; c <= kScreenColumns; ++c) shot.cells.push_back(screen_.At(row_, c));
    shot.cursor_row = screen_.cursor_row();
    shot.cursor_column = screen_.cursor_column();
    shot.cursor_shown = screen_.cursor_shown();
    snapshots.push_back(shot);
    return ScriptedKeyboard::WaitKey();
  }
  std::vector<WaitSnapshot> snapshots;

 private:
  const MemoryScreen& screen_;
  int row_;
};

class FlushCountingScreen : public MemoryScreen {
 public:
  void Flush() override { ++flushes; }
  int flushes = 0;
};

// The screen's rows as text, to tell that nothing changed.
inline std::vector<Cell> AllCells(const MemoryScreen& screen) {
  std::vector<Cell> cells;
  for (int r = 1; r <= kScreenRows; ++r) {
    for (int c = 1; c <= kScreenColumns; ++c) cells.push_back(screen.At(r, c));
  }
  return cells;
}

}  // namespace vork::testing
