// Drawing on a terminal: what reaches it, read back by a small ANSI interpreter.
#include "console/terminal_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/print.h"
#include "console/terminal_charset.h"
#include "support/run_fixture.h"

namespace vork {
namespace {

// A terminal that understands what the screen sends: cursor position, SGR colours, cursor
// shown or hidden, BEL, and UTF-8 characters of code page 437.
struct FakeTerminal {
  struct Glyph {
    int code = -1;  // -1: never drawn
    int foreground = -1, background = -1;
  };
  std::vector<std::vector<Glyph>> cells =
      std::vector<std::vector<Glyph>>(kScreenRows + 1, std::vector<Glyph>(kScreenColumns + 2));
  int row = 1, column = 1, foreground = -1, background = -1, bells = 0;
  bool cursor_shown = true, cleared = false;
  std::vector<std::string> updates;

  static int PcOfAnsi(int ansi) {
    static constexpr int kPcOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return kPcOfAnsi[ansi];
  }
  void Take(std::string_view bytes) {
    updates.emplace_back(bytes);
    size_t i = 0;
    while (i < bytes.size()) {
      const unsigned char b = static_cast<unsigned char>(bytes[i]);
      if (b == 0x1b) {
        const size_t end = bytes.find_first_of("HmlhJK", i);
        const std::string body(bytes.substr(i + 2, end - i - 2));
        const char final = bytes[end];
        if (final == 'H') {
          row = std::stoi(body);
          column = std::stoi(body.substr(body.find(';') + 1));
        } else if (final == 'm') {
          for (size_t p = 0; p <= body.size();) {
            size_t q = body.find(';', p);
            if (q == std::string::npos) q = body.size();
            const int n = std::stoi(body.substr(p, q - p));
            if (n >= 30 && n <= 37) foreground = PcOfAnsi(n - 30);
            if (n >= 90 && n <= 97) foreground = PcOfAnsi(n - 90) + 8;
            if (n >= 40 && n <= 47) background = PcOfAnsi(n - 40);
            if (n >= 100 && n <= 107) background = PcOfAnsi(n - 100) + 8;
            p = q + 1;
          }
        } else if (body == "?25") {
          cursor_shown = final == 'h';
        } else {
          cleared = true;  // an erase: the screen must never be cleared this way
        }
        i = end + 1;
      } else if (b == '\a') {
        ++bells;
        ++i;
      } else {
        const size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        const std::string utf8(bytes.substr(i, length));
        int code = -1;
        for (int c = 0; c < 256; ++c) {
          if (Cp437Glyph(static_cast<unsigned char>(c)) == utf8) code = c;
        }
        if (code == 0) code = ' ';
        cells[static_cast<size_t>(row)][static_cast<size_t>(column)] = {code, foreground,
                                                                        background};
        if (column < kScreenColumns) ++column;
        i += length;
      }
    }
  }
};

struct TerminalRun : testing::RunFixture {
  TerminalRun(int rows = kScreenRows, int columns = kScreenColumns)
      : terminal_screen([this](std::string_view bytes) { terminal.Take(bytes); }, rows, columns) {
    run.console.screen = &terminal_screen;
  }
  // Every cell the run wrote shows on the terminal as it is in the grid.
  void ExpectTerminalShowsTheGrid(int rows = kScreenRows) {
    for (int r = 1; r <= rows; ++r) {
      for (int c = 1; c <= kScreenColumns; ++c) {
        const auto& g = terminal.cells[static_cast<size_t>(r)][static_cast<size_t>(c)];
        if (g.code < 0) continue;
        const Cell& cell = terminal_screen.At(r, c);
        ASSERT_EQ(g.code, cell.character) << r << "," << c;
        ASSERT_EQ(g.foreground, cell.foreground) << r << "," << c;
        ASSERT_EQ(g.background, cell.background) << r << "," << c;
      }
    }
    EXPECT_EQ(terminal.row, terminal_screen.cursor_row());
    EXPECT_EQ(terminal.column, std::min(terminal_screen.cursor_column(), kScreenColumns));
    EXPECT_EQ(terminal.cursor_shown, terminal_screen.cursor_shown());
  }
  FakeTerminal terminal;
  TerminalScreen terminal_screen;
};

TEST(TerminalScreen, SendsOnlyWhatTheRunWroteInOneWritePerFlush) {
  TerminalRun f;
  PrintAt(f.run.console, kColourPrompt, 25, 3, "PRESS ANY KEY:");
  EXPECT_TRUE(f.terminal.updates.empty()) << "nothing goes out before the flush";
  f.terminal_screen.Flush();
  ASSERT_EQ(f.terminal.updates.size(), 1u);
  int drawn = 0;
  for (const auto& row : f.terminal.cells) {
    for (const auto& g : row) drawn += g.code >= 0;
  }
  EXPECT_EQ(drawn, 14) << "the menu program's screen stays where the run did not write";
  f.ExpectTerminalShowsTheGrid();
  EXPECT_EQ(f.terminal.cells[25][3].foreground, 14);
  EXPECT_EQ(f.terminal.cells[25][3].background, 1);

  f.terminal_screen.Flush();
  EXPECT_EQ(f.terminal.updates.size(), 1u) << "no change, nothing sent";

  PrintAt(f.run.console, kColourPrompt, 25, 3, "PRESS ANY KEY!");
  f.terminal_screen.Flush();
  ASSERT_EQ(f.terminal.updates.size(), 2u);
  EXPECT_LT(f.terminal.updates[1].size(), 40u)
      << "only the changed cell: " << f.terminal.updates[1];
  f.ExpectTerminalShowsTheGrid();
  EXPECT_FALSE(f.terminal.cleared);
}

TEST(TerminalScreen, BlanksInTheDefaultColoursStillReachTheTerminal) {
  TerminalRun f;
  PrintAt(f.run.console, kColourNormal, 20, 3, f.run.console.BlankLine);
  f.terminal_screen.Flush();
  for (int c = 3; c <= 78; ++c) EXPECT_EQ(f.terminal.cells[20][static_cast<size_t>(c)].code, ' ');
  EXPECT_EQ(f.terminal.cells[20][2].code, -1);
}

TEST(TerminalScreen, ManyUpdatesKeepTheTerminalEqualToTheGrid) {
  TerminalRun f;
  f.run.console.Colours = {ColourPair{7, 0}, ColourPair{14, 9}, ColourPair{12, 15},
                           ColourPair{1, 8}, ColourPair{15, 4}};
  ClearScreen(f.run.console);
  PrintAt(f.run.console, kColourPrompt, 6, 11, "ITERATION      AVERAGE");
  PrintAt(f.run.console, kColourNormal, 8, 11, std::string(59, static_cast<char>(205)));
  f.terminal_screen.Flush();
  for (int i = 0; i < 40; ++i) {
    const int16_t row = static_cast<int16_t>(1 + (i * 7) % 25);
    const int16_t column = static_cast<int16_t>(1 + (i * 13) % 70);
    PrintAt(f.run.console, static_cast<int16_t>(i % 5), row, column,
            std::string(static_cast<size_t>(1 + i % 11), static_cast<char>(176 + i % 48)));
    if (i % 3 == 0) PrintAt(f.run.console, kColourAlert, 24, 71, "XXXXXXXXXX");  // to column 80
    if (i % 4 == 0) f.terminal_screen.ShowCursor(i % 8 == 0);
    if (i % 2 == 0) f.terminal_screen.Flush();
  }
  f.terminal_screen.Flush();
  f.ExpectTerminalShowsTheGrid();
  EXPECT_EQ(f.terminal.cells[8][11].code, 205);
  EXPECT_NE(f.terminal.updates[0].find("\xe2\x95\x90"), std::string::npos)
      << "205 shows as the double rule";
  EXPECT_FALSE(f.terminal.cleared);
}

TEST(TerminalScreen, PcColoursBecomeAnsiColoursWithBrightBackgrounds) {
  struct ColourCase {
    int pc, foreground, background;
  };
  const ColourCase kCases[] = {{0, 30, 40},   {1, 34, 44},   {3, 36, 46},  {4, 31, 41},
                               {6, 33, 43},   {7, 37, 47},   {8, 90, 100}, {9, 94, 104},
                               {12, 91, 101}, {14, 93, 103}, {15, 97, 107}};
  for (const auto& c : kCases) {
    EXPECT_EQ(AnsiForeground(c.pc), c.foreground) << c.pc;
    EXPECT_EQ(AnsiBackground(c.pc), c.background) << c.pc;
  }
}

TEST(TerminalScreen, BellAndCursorGoOutWithTheFlush) {
  TerminalRun f;
  PrintAt(f.run.console, kColourNormal, 24, 23, "9");
  f.terminal_screen.Bell();
  f.terminal_screen.Write("\a");
  f.terminal_screen.ShowCursor(false);
  f.terminal_screen.Flush();
  EXPECT_EQ(f.terminal.bells, 2);
  EXPECT_FALSE(f.terminal.cursor_shown);
  f.ExpectTerminalShowsTheGrid();
}

TEST(TerminalScreen, CellsBeyondASmallTerminalAreNotDrawn) {
  TerminalRun f(24, 70);
  PrintAt(f.run.console, kColourAlert, 25, 3, "PRESS ANY KEY:");
  PrintAt(f.run.console, kColourAlert, 1, 65, "ABCDEFGHIJ");
  f.terminal_screen.Flush();
  for (int c = 1; c <= kScreenColumns; ++c)
    EXPECT_EQ(f.terminal.cells[25][static_cast<size_t>(c)].code, -1);
  EXPECT_EQ(f.terminal.cells[1][70].code, 'F');
  EXPECT_EQ(f.terminal.cells[1][71].code, -1);
}

TEST(TerminalScreen, PlainLinesGoOutAtOnceAtTheCursor) {
  TerminalRun f;
  PrintAt(f.run.console, kColourNormal, 11, 24, "ONE MOMENT");
  f.terminal_screen.WriteLine("");
  f.terminal_screen.WriteLine("VORK9:  ERROR 62");
  ASSERT_FALSE(f.terminal.updates.empty());
  EXPECT_NE(f.terminal.updates.back().find("VORK9:  ERROR 62\r\n"), std::string::npos);
  EXPECT_EQ(f.terminal.updates.back().find('H'), std::string::npos)
      << "the second line follows the first without positioning";
  const size_t sent = f.terminal.updates.size();
  f.terminal_screen.Flush();
  EXPECT_EQ(f.terminal.updates.size(), sent) << "the lines are not drawn over again";
}

}  // namespace
}  // namespace vork
