// The plain back end: each message becomes one line of UTF-8 text, once.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "console/plain_console.h"
#include "console/print.h"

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

}  // namespace
}  // namespace vork
