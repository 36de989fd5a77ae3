// Key readers, the status line, the press-any-key pause and the loading notice.
#include "console/prompts.h"

#include <gtest/gtest.h>

#include "console/key_witness.h"
#include "console/print.h"
#include "support/run_fixture.h"

namespace vork {
namespace {

using testing::RunFixture;
using testing::WitnessKeyboard;

TEST(WaitKey, ReturnsTheOldestKeyTypedAndLeavesTheOthersWaiting) {
  RunFixture f;
  f.keys.Type("abc");
  EXPECT_EQ(WaitKey(f.run.console), 'a');
  EXPECT_EQ(ReadKeyNoWait(f.run.console), 'b');
  EXPECT_EQ(ReadKeyNoWait(f.run.console), 'c');
  EXPECT_EQ(ReadKeyNoWait(f.run.console), kNoKey);
}

TEST(WaitKey, SendsTheScreenBeforeWaiting) {
  RunFixture f;
  testing::FlushCountingScreen screen;
  f.run.console.screen = &screen;
  f.keys.Type("x");
  WaitKey(f.run.console);
  EXPECT_EQ(screen.flushes, 1);
}

TEST(DiscardPendingKeys, EmptiesTheBuffer) {
  RunFixture f;
  f.keys.Type("D5\r");
  f.keys.Type(315);
  DiscardPendingKeys(f.run.console);
  EXPECT_TRUE(f.keys.empty());
  EXPECT_EQ(ReadKeyNoWait(f.run.console), kNoKey);
}

TEST(ShowStatus, CentresTheTrimmedMessageAndWipesTheLongerOneBefore) {
  RunFixture f;
  f.run.console.MessageText = "CALCULATIONS IN PROGRESS.  PRESS 'D' TO CHANGE DAMPING FACTOR";
  ShowStatus(f.run.console);
  EXPECT_EQ(f.screen.Text(20, 11, 71), f.run.console.MessageText);
  EXPECT_EQ(f.screen.At(20, 11), (Cell{'C', 15, 2}));

  f.run.console.MessageText = "  CONVERGENCE SUCCESSFUL   ";
  ShowStatus(f.run.console);
  EXPECT_EQ(f.run.console.MessageText, "CONVERGENCE SUCCESSFUL");
  // 22 characters: columns 30 to 51; the rest of columns 3 to 78 blank in pair 0.
  EXPECT_EQ(f.screen.Text(20, 3, 78),
            std::string(27, ' ') + "CONVERGENCE SUCCESSFUL" + std::string(27, ' '));
  EXPECT_EQ(f.screen.At(20, 11), (Cell{' ', 7, 0}));
  EXPECT_EQ(f.screen.At(20, 30), (Cell{'C', 15, 2}));
}

TEST(PressAnyKey, ShowsMessageAndPromptWhileWaitingThenBlanksBothRows) {
  RunFixture f;
  WitnessKeyboard keys(f.screen, 24);
  f.run.console.keyboard = &keys;
  f.run.console.MessageText = "STATUS";
  ShowStatus(f.run.console);
  const std::string status = f.screen.Text(20);
  PrintAt(f.run.console, kColourAlert, 24, 1, "@@");
  PrintAt(f.run.console, kColourAlert, 25, 79, "@@");

  f.run.console.MessageText = "ERROR.  MAX ITERATIONS EXCEEDED";
  keys.Type(328);  // an extended key ends the pause like any other
  PressAnyKey(f.run.console);

  ASSERT_EQ(keys.snapshots.size(), 1u);
  const auto& shot = keys.snapshots[0];
  EXPECT_EQ(shot.text.substr(2, 31), "ERROR.  MAX ITERATIONS EXCEEDED");
  EXPECT_EQ(shot.cells[2], (Cell{'E', 12, 0}));
  EXPECT_EQ(shot.cursor_row, 25);
  EXPECT_EQ(shot.cursor_column, 17);  // just after the colon of "PRESS ANY KEY:"
  EXPECT_TRUE(shot.cursor_shown);
  EXPECT_TRUE(keys.empty());

  for (int row : {24, 25}) {
    for (int c = 3; c <= 78; ++c) EXPECT_EQ(f.screen.At(row, c), (Cell{' ', 7, 0})) << row << c;
  }
  EXPECT_EQ(f.screen.Text(24, 1, 2), "@@");
  EXPECT_EQ(f.screen.Text(25, 79, 80), "@@");
  EXPECT_EQ(f.screen.Text(20), status);
}

TEST(PressAnyKey, AKeyTypedBeforeThePauseEndsIt) {
  RunFixture f;
  f.keys.Type("xy");
  f.run.console.MessageText = "WARNING.  NEGATIVE RESIDUAL PRESSURE(S)";
  PressAnyKey(f.run.console);
  EXPECT_EQ(ReadKeyNoWait(f.run.console), 'y');
}

TEST(ShowLoading, LeavesOnlyTheNoticeOnAScreenClearedInPairZero) {
  RunFixture f;
  PrintAt(f.run.console, kColourAlert, 3, 3, "OLD SCREEN");
  ShowLoading(f.run.console);
  const std::string notice = "ONE MOMENT PLEASE - * LOADING *";
  for (int r = 1; r <= kScreenRows; ++r) {
    for (int c = 1; c <= kScreenColumns; ++c) {
      const bool in_notice = r == 11 && c >= 24 && c <= 54;
      const Cell expected =
          in_notice ? Cell{static_cast<unsigned char>(notice[c - 24]), 15, 2} : Cell{' ', 7, 0};
      EXPECT_EQ(f.screen.At(r, c), expected) << r << "," << c;
    }
  }
  EXPECT_EQ(f.screen.cursor_row(), 11);
  EXPECT_EQ(f.screen.cursor_column(), 55);
  EXPECT_TRUE(f.screen.cursor_shown());
}

}  // namespace
}  // namespace vork
