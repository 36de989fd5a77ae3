// The plain back end: each message becomes one line of UTF-8 text, once.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "console/plain_console.h"
#include "console/print.h"
#include "console/prompts.h"
#include "driver/iteration_table.h"
#include "support/run_fixture.h"

namespace vork {
namespace {

class PlainScreenTest : public ::testing::Test {
 protected:
  PlainScreenTest() : out_(std::tmpfile()), screen_(out_) { console_.screen = &screen_; }
  ~PlainScreenTest() override { std::fclose(out_); }

  std::string Output() {
    screen_.Flush();
    std::rewind(out_);
    std::string text;
    for (int c; (c = std::fgetc(out_)) != EOF;) text += static_cast<char>(c);
    return text;
  }

  std::FILE* out_;
  PlainScreen screen_;
  Console console_;
};

TEST_F(PlainScreenTest, MessagesBecomeLinesAndBlankingPrintsNothing) {
  PrintAt(console_, 0, 20, 3, console_.BlankLine);
  std::string status = "  WRITING OUTPUT FILE ";
  PrintCentred(console_, 4, 20, status);
  PrintAt(console_, 2, 24, 3, "ERROR.  MISSING PUMP DATA");
  PrintAt(console_, 1, 25, 3, "PRESS ANY KEY:");
  PrintAt(console_, 0, 24, 3, console_.BlankLine);
  PrintAt(console_, 1, 25, 3, "PRESS ANY KEY:");  // shown again on the same row: not repeated
  EXPECT_EQ(Output(), "WRITING OUTPUT FILE\nERROR.  MISSING PUMP DATA\nPRESS ANY KEY:\n");
}

TEST_F(PlainScreenTest, ScrollingTableRowsPrintOnlyTheNewLine) {
  PrintAt(console_, 0, 8, 11, std::string(3, '\xcd'));
  PrintAt(console_, 0, 9, 11, "line 2");
  PrintAt(console_, 0, 10, 11, "line 3");
  // The table scrolls: row 9 takes row 10's line, row 10 the new one.
  PrintAt(console_, 0, 9, 11, "line 3");
  PrintAt(console_, 0, 10, 11, "line 4");
  EXPECT_EQ(Output(), "═══\nline 2\nline 3\nline 4\n");
}

// The iteration table keeps its columns: each line starts where the screen draws it, under the
// head, whether its number has one digit or two; the centred status line stays trimmed.
TEST_F(PlainScreenTest, IterationLinesKeepTheColumnsOfTheTable) {
  testing::RunFixture f;
  f.run.console.screen = &screen_;
  f.run.net.Values.AllowableImbalance = 0.01f;
  DrawIterationTableHead(f.run.console);
  f.run.console.MessageText = "CALCULATIONS IN PROGRESS.  PRESS 'D' TO CHANGE DAMPING FACTOR";
  ShowStatus(f.run.console);
  for (int16_t t = 1; t <= 10; ++t) {
    ShowIterationRow(f.run.console, f.run.progress,
                     {t + 1, 1.5f / static_cast<float>(t), 2.5f / static_cast<float>(t),
                      f.run.net.Values.AllowableImbalance, static_cast<int16_t>(t < 9 ? 4 : 12)});
  }
  std::vector<std::string> lines;
  std::istringstream out(Output());
  for (std::string line; std::getline(out, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines[0], "ITERATION      AVERAGE      MAXIMUM    ALLOWABLE    DAMPING");
  EXPECT_EQ(lines[3], f.run.console.MessageText);
  EXPECT_EQ(lines[4], "     2           1.500        2.500        0.010          4");
  EXPECT_EQ(lines[11], "     9           0.188        0.313        0.010          4");
  EXPECT_EQ(lines[12], "    10           0.167        0.278        0.010         12");
  EXPECT_EQ(lines[13], "    11           0.150        0.250        0.010         12");
}

// An output whose reader has gone refuses every write; once it has, nothing more is tried.
TEST(PlainScreenClosedOutput, AClosedOutputIsWrittenNoMore) {
  static int writes = 0;
  writes = 0;
  cookie_io_functions_t refusing{};
  refusing.write = [](void*, const char*, size_t) -> ssize_t {
    ++writes;
    errno = EPIPE;
    return -1;
  };
  std::FILE* out = ::fopencookie(nullptr, "w", refusing);
  ASSERT_NE(out, nullptr);
  std::setvbuf(out, nullptr, _IOFBF, 4096);
  {
    PlainScreen screen(out);
    for (int i = 0; i < 20; ++i) {
      screen.WriteLine("LINE " + std::to_string(i));
      screen.MoveCursor(20, 3);
      screen.Write("STATUS " + std::to_string(i));
      screen.Flush();
    }
  }
  EXPECT_EQ(writes, 1);
  std::fclose(out);
}

}  // namespace
}  // namespace vork
