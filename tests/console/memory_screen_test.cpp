// The in-memory screen's plain line output: lines wrap at column 80 and scroll the grid up a
// row at a time once they reach the bottom, however many times the grid has scrolled.
#include "console/memory_screen.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace vork {
namespace {

std::string Numbered(int n) { return "LINE " + std::to_string(n); }

// The row's text without its trailing blanks.
std::string Shown(const MemoryScreen& screen, int row) {
  const std::string text = screen.Text(row);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

struct ScrollCase {
  const char* what;
  int lines;        // numbered lines written from row 1
  int first_shown;  // the line row 1 shows after them
  int cursor_row;
};

// Row 25 is left blank by the last line's line end, so 24 lines show; past 25 lines every line
// scrolls the grid, past 50 the rows have gone round more than once.
const ScrollCase kScrollCases[] = {
    {"no scroll yet", 24, 1, 25},           {"the first scroll", 25, 2, 25},
    {"a few scrolls", 30, 7, 25},           {"the grid scrolled round once", 49, 26, 25},
    {"round more than once", 137, 114, 25},
};

TEST(MemoryScreenLines, ScrollTheGridUpAndKeepEveryRowInOrder) {
  for (const ScrollCase& c : kScrollCases) {
    MemoryScreen screen;
    for (int n = 1; n <= c.lines; ++n) screen.WriteLine(Numbered(n));
    for (int row = 1; row <= 24; ++row) {
      const int line = c.first_shown + row - 1;
      EXPECT_EQ(Shown(screen, row), line <= c.lines ? Numbered(line) : "")
          << c.what << ", row " << row;
    }
    EXPECT_TRUE(screen.RowBlank(25)) << c.what;
    EXPECT_EQ(screen.cursor_row(), c.cursor_row) << c.what;
    EXPECT_EQ(screen.cursor_column(), 1) << c.what;
    EXPECT_EQ(screen.lines().size(), static_cast<size_t>(c.lines)) << c.what;
  }
}

TEST(MemoryScreenLines, ALongLineGoesOnOnTheNextRowAndAFullOneTakesOneRow) {
  MemoryScreen screen;
  for (int n = 1; n <= 40; ++n) screen.WriteLine(Numbered(n));  // the grid has scrolled
  const std::string full(80, 'F');
  const std::string long_line = std::string(80, 'A') + std::string(20, 'B');
  screen.WriteLine(full);
  screen.WriteLine(long_line);
  screen.WriteLine("A\aB");  // the bell shows nothing and takes no column
  EXPECT_EQ(screen.Text(21), full);
  EXPECT_EQ(screen.Text(22), std::string(80, 'A'));
  EXPECT_EQ(Shown(screen, 23), std::string(20, 'B'));
  EXPECT_EQ(Shown(screen, 24), "AB");
  EXPECT_EQ(Shown(screen, 20), Numbered(40));
  EXPECT_EQ(screen.bells(), 1);
  EXPECT_EQ(screen.lines().back(), "A\aB");
}

// Positioned writes after the grid has scrolled land on the row asked for; the row a scroll
// brings in at the bottom takes the colours in force; a clear blanks every row.
TEST(MemoryScreenLines, WritesAfterScrollingLandOnTheirRowsAndAClearBlanksThemAll) {
  MemoryScreen screen;
  screen.SetColours(14, 1);
  for (int n = 1; n <= 33; ++n) screen.WriteLine(Numbered(n));
  EXPECT_EQ(screen.At(25, 80), (Cell{' ', 14, 1}));
  screen.SetColours(7, 0);
  screen.MoveCursor(3, 10);
  screen.Write("XY");
  EXPECT_EQ(Shown(screen, 3), "LINE 12  XY");
  EXPECT_EQ(screen.At(3, 10), (Cell{'X', 7, 0}));
  EXPECT_EQ(screen.At(3, 1), (Cell{'L', 14, 1}));
  EXPECT_EQ(Shown(screen, 2), Numbered(11));
  EXPECT_EQ(Shown(screen, 4), Numbered(13));

  screen.Clear();
  for (int row = 1; row <= 25; ++row) EXPECT_TRUE(screen.RowBlank(row)) << row;
  screen.WriteLine("AFTER");
  EXPECT_EQ(Shown(screen, 1), "AFTER");
  EXPECT_EQ(screen.cursor_row(), 2);
  EXPECT_THROW(screen.At(26, 1), std::out_of_range);
  EXPECT_THROW(screen.RowBlank(0), std::out_of_range);
}

}  // namespace
}  // namespace vork
