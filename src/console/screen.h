// The text screen as the run sees it: 25 rows of 80 cells, each a code page 437 character with
// a foreground and a background colour of the 16-colour PC palette, and one cursor.
// Rows and columns count from 1. Back ends: in-memory (tests), plain lines, real terminal.
#pragma once

#include <cstdint>
#include <string_view>

namespace vork {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;

class Screen {
 public:
  virtual ~Screen() = default;
  virtual void MoveCursor(int row, int column) = 0;
  virtual void ShowCursor(bool shown) = 0;
  virtual void SetColours(int foreground, int background) = 0;
  // Writes code page 437 bytes at the cursor, left to right, without scrolling or wrapping;
  // the cursor ends just after the last character. Code 7 sounds the bell and shows nothing.
  virtual void Write(std::string_view text) = 0;
  // Fills every cell with blanks in the current colours; cursor to row 1, column 1.
  virtual void Clear() = 0;
  virtual void Bell() = 0;
  // Plain line output at the cursor, as the last-resort lines of a run that does not hand back
  // are written: the text, then a line end.
  virtual void WriteLine(std::string_view text) = 0;
  // Sends what changed to the device; called before every wait for a key and at the end.
  virtual void Flush() {}
};

}  // namespace vork
