// Positioned text, centring, the blank line and clearing, on the in-memory screen.
#include "console/print.h"

#include <gtest/gtest.h>

#include "console/key_witness.h"
#include "support/run_fixture.h"

namespace vork {
namespace {

using testing::RunFixture;

TEST(PrintAt, WritesInThePairAndLeavesAShownCursorAfterTheText) {
  RunFixture f;
  f.screen.ShowCursor(false);
  PrintAt(f.run.console, kColourPrompt, 25, 3, "PRESS ANY KEY:");
  EXPECT_EQ(f.screen.Text(25, 3, 16), "PRESS ANY KEY:");
  EXPECT_EQ(f.screen.At(25, 3), (Cell{'P', 14, 1}));
  EXPECT_EQ(f.screen.At(25, 16), (Cell{':', 14, 1}));
  EXPECT_EQ(f.screen.At(25, 17).character, ' ');
  EXPECT_EQ(f.screen.cursor_row(), 25);
  EXPECT_EQ(f.screen.cursor_column(), 17);
  EXPECT_TRUE(f.screen.cursor_shown());
  // The pair stays current for later line output.
  EXPECT_EQ(f.screen.foreground(), 14);
  EXPECT_EQ(f.screen.background(), 1);
}

TEST(PrintAt, TextEndingInColumn80StaysOnItsRow) {
  RunFixture f;
  PrintAt(f.run.console, kColourNormal, 24, 1, std::string(80, '#'));
  EXPECT_EQ(f.screen.Text(24), std::string(80, '#'));
  EXPECT_EQ(f.screen.Text(25), std::string(80, ' '));
}

TEST(PrintAt, APositionOffTheScreenIsAnIllegalCall) {
  struct Position {
    int16_t colour, row, column;
  };
  const Position kBad[] = {{0, 0, 1}, {0, 26, 1}, {0, 1, 0}, {0, 1, 81}, {5, 1, 1}, {-1, 1, 1}};
  for (const auto& p : kBad) {
    RunFixture f;
    const auto ending =
        testing::EndingOf([&] { PrintAt(f.run.console, p.colour, p.row, p.column, "X"); });
    EXPECT_EQ(ending.fault, kFaultIllegalCall) << p.colour << " " << p.row << " " << p.column;
  }
}

struct CentredCase {
  std::string text;
  std::string trimmed;
  int column;
};

TEST(PrintCentred, StartsAt41LessHalfTheTrimmedLength) {
  const CentredCase kCases[] = {
      {std::string(20, 'A'), std::string(20, 'A'), 31},
      {std::string(21, 'A'), std::string(21, 'A'), 31},
      {std::string(61, 'A'), std::string(61, 'A'), 11},
      {std::string(80, 'A'), std::string(80, 'A'), 1},
      {"   WRITING OUTPUT FILE  ", "WRITING OUTPUT FILE", 32},
      {" A B ", "A B", 40},
      {"", "", 41},
      {"      ", "", 41},
  };
  for (const auto& c : kCases) {
    RunFixture f;
    f.screen.ShowCursor(false);
    std::string text = c.text;
    PrintCentred(f.run.console, kColourStatus, 20, text);
    EXPECT_EQ(text, c.trimmed) << "the caller's text is left trimmed";
    EXPECT_EQ(f.screen.Text(20, c.column, c.column + static_cast<int>(c.trimmed.size()) - 1),
              c.trimmed)
        << c.text;
    // Only the trimmed text was written: the row holds nothing else.
    std::string row = std::string(80, ' ');
    row.replace(static_cast<size_t>(c.column - 1), c.trimmed.size(), c.trimmed);
    EXPECT_EQ(f.screen.Text(20), row) << c.text;
    EXPECT_EQ(f.screen.cursor_row(), 20);
    EXPECT_EQ(f.screen.cursor_column(), c.column + static_cast<int>(c.trimmed.size()));
    EXPECT_TRUE(f.screen.cursor_shown());
  }
}

TEST(BlankLine, AtColumn3LeavesColumns1And2And79And80) {
  RunFixture f;
  PrintAt(f.run.console, kColourAlert, 24, 1, std::string(80, '*'));
  PrintAt(f.run.console, kColourNormal, 24, 3, f.run.console.BlankLine);
  EXPECT_EQ(f.screen.Text(24), "**" + std::string(76, ' ') + "**");
  EXPECT_EQ(f.screen.At(24, 2), (Cell{'*', 12, 0}));
  EXPECT_EQ(f.screen.At(24, 3), (Cell{' ', 7, 0}));
  EXPECT_EQ(f.screen.At(24, 79), (Cell{'*', 12, 0}));
}

TEST(ClearScreen, FillsEveryCellInPairZeroAndHomesTheCursor) {
  RunFixture f;
  f.run.console.Colours[0] = ColourPair{14, 1};
  PrintAt(f.run.console, kColourAlert, 12, 40, "LEFT OVER");
  ClearScreen(f.run.console);
  for (const Cell& cell : testing::AllCells(f.screen)) EXPECT_EQ(cell, (Cell{' ', 14, 1}));
  EXPECT_EQ(f.screen.cursor_row(), 1);
  EXPECT_EQ(f.screen.cursor_column(), 1);
  EXPECT_EQ(f.screen.foreground(), 14);
  EXPECT_EQ(f.screen.background(), 1);
}

TEST(MemoryScreen, TheBellCharacterShowsNothingAndLeavesTheCursor) {
  RunFixture f;
  PrintAt(f.run.console, kColourNormal, 5, 10, "A\aB");
  EXPECT_EQ(f.screen.Text(5, 10, 12), "AB ");
  EXPECT_EQ(f.screen.bells(), 1);
  EXPECT_EQ(f.screen.cursor_column(), 12);
}

}  // namespace
}  // namespace vork
