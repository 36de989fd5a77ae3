// The calculation interrupt on the console: no key, other keys, the pause, the damping entry and
// the abort, as the iteration's host answers them and between the stages of a run.
#include "console/poll_keyboard.h"

#include <gtest/gtest.h>

#include "console/key_witness.h"
#include "console/print.h"
#include "console/prompts.h"
#include "driver/calculation.h"
#include "driver/console_host.h"
#include "solver/iteration_polls.h"
#include "support/run_fixture.h"

namespace vork {
namespace {

using testing::EndingOf;
using testing::RunFixture;
using testing::WitnessKeyboard;

// A run in the middle of its iteration, with the status line up and keys read by a witness.
struct IteratingRun : RunFixture {
  IteratingRun() {
    run.console.keyboard = &keys24;
    run.iter.IterationActive = 1;
    run.iter.DampingFactor = 10;
    run.iter.MinDampingFactor = 4;
    run.console.MessageText = "CALCULATIONS IN PROGRESS.  PRESS 'D' TO CHANGE DAMPING FACTOR";
    ShowStatus(run.console);
  }
  // Keys the user types after the poll has shown its prompt or notice.
  void TypeLater(std::string_view text) {
    for (char c : text) keys24.TypeAfterPolls(1000000, static_cast<unsigned char>(c));
  }
  WitnessKeyboard keys24{screen, 24};
};

// One poll as the run makes it: through the iteration's host on the console while iterating,
// as a poll between the stages otherwise.
testing::Ending Poll(IteratingRun& f) {
  return EndingOf([&] {
    if (f.run.iter.IterationActive == 0) return PollOutsideIteration(f.run);
    ConsoleHost host(f.run.console, f.run.progress);
    IterationPolls polls(host, f.run.iter);
    polls.Poll();
  });
}

TEST(PollKeyboard, NoKeyReturnsAtOnceAndLeavesTheScreen) {
  IteratingRun f;
  const auto before = testing::AllCells(f.screen);
  EXPECT_TRUE(Poll(f).returned);
  EXPECT_EQ(testing::AllCells(f.screen), before);
  EXPECT_EQ(f.keys24.waits(), 0);
}

TEST(PollKeyboard, OtherKeysAreConsumedOneAtATimeWithoutASign) {
  for (int16_t key :
       {int16_t{'x'}, int16_t{315}, int16_t{256 + 32}, int16_t{256 + 27}, int16_t{13}}) {
    IteratingRun f;
    f.keys24.Type(key);
    f.keys24.Type('y');
    const auto before = testing::AllCells(f.screen);
    EXPECT_TRUE(Poll(f).returned) << key;
    EXPECT_EQ(testing::AllCells(f.screen), before) << key;
    EXPECT_EQ(f.run.iter.DampingFactor, 10) << key;
    EXPECT_EQ(ReadKeyNoWait(f.run.console), 'y') << "only one key per poll, " << key;
  }
}

TEST(PollKeyboard, DampingKeyOutsideTheIterationIsIgnored) {
  for (int16_t key : {int16_t{'D'}, int16_t{'d'}}) {
    IteratingRun f;
    f.run.iter.IterationActive = 0;
    f.keys24.Type(key);
    f.TypeLater("7\r");
    const auto before = testing::AllCells(f.screen);
    Poll(f);
    EXPECT_EQ(testing::AllCells(f.screen), before);
    EXPECT_EQ(f.keys24.waits(), 0);
    EXPECT_EQ(f.run.iter.DampingFactor, 10);
  }
}

struct DampingCase {
  const char* typed;  // after the prompt is shown
  float damping, minimum;
};

TEST(PollKeyboard, DampingEntrySetsTheFactorAndLowersTheMinimumToIt) {
  const DampingCase kCases[] = {
      {"3\r", 3, 3},   {"7\r", 7, 4},     {"d\r", 10, 4},  {"\r", 10, 4},
      {"00\r", 10, 4}, {"45\x1b", 10, 4}, {"99\r", 99, 4}, {"4\r", 4, 4},
  };
  for (const auto& c : kCases) {
    for (int16_t key : {int16_t{'D'}, int16_t{'d'}}) {
      IteratingRun f;
      f.keys24.Type(key);
      f.TypeLater(c.typed);
      const auto ending = Poll(f);
      EXPECT_TRUE(ending.returned) << "Esc in the field does not abort: " << c.typed;
      EXPECT_EQ(f.run.iter.DampingFactor, c.damping) << c.typed;
      EXPECT_EQ(f.run.iter.MinDampingFactor, c.minimum) << c.typed;
      ASSERT_FALSE(f.keys24.snapshots.empty());
      EXPECT_EQ(f.keys24.snapshots[0].text.substr(2, 20), "NEW DAMPING FACTOR? ");
      EXPECT_EQ(f.screen.Text(24), std::string(80, ' '));
      EXPECT_TRUE(f.keys24.empty());
    }
  }
}

TEST(PollKeyboard, KeysTypedWithTheDampingKeyAreDiscarded) {
  IteratingRun f;
  f.keys24.Type("D5");
  f.TypeLater("6\r");
  Poll(f);
  EXPECT_EQ(f.run.iter.DampingFactor, 6);
}

TEST(PollKeyboard, BlankPausesWithItsNoticeThenBlanksRow24) {
  IteratingRun f;
  const std::string status = f.screen.Text(20);
  f.keys24.Type(" xy");  // typed ahead of the notice: thrown away
  f.TypeLater("q");
  EXPECT_TRUE(Poll(f).returned);
  ASSERT_EQ(f.keys24.snapshots.size(), 1u);
  const auto& shot = f.keys24.snapshots[0];
  EXPECT_EQ(shot.text.substr(2, 34), "STILL CALCULATING - PRESS ANY KEY:");
  EXPECT_EQ(shot.cells[2], (Cell{'S', 14, 1}));
  EXPECT_EQ(shot.cursor_column, 37);
  EXPECT_TRUE(f.keys24.empty()) << "the pause took the key typed after its notice";
  for (int c = 3; c <= 78; ++c) EXPECT_EQ(f.screen.At(24, c), (Cell{' ', 7, 0}));
  EXPECT_EQ(f.screen.Text(20), status);
}

// Between the stages the poll itself hands back; inside the iteration it stops the calculation,
// whose caller hands back (CalculateHeads; the whole-run tests).
TEST(PollKeyboard, EscAbortsThroughTheHandBackWithStatusZeroInAnyPhase) {
  for (int16_t active : {int16_t{0}, int16_t{1}}) {
    IteratingRun f;
    f.InstallMenuProgram();
    f.run.HandoffRecord = std::string(kHandoffRecordSize, ' ');  // as read at start
    f.run.iter.IterationActive = active;
    f.run.ReturnStatus = -7;
    f.keys24.Type(
        "\x1b"
        "D");
    f.TypeLater("k");
    const auto ending = Poll(f);
    ASSERT_GE(f.keys24.snapshots.size(), 1u);
    EXPECT_EQ(f.keys24.snapshots[0].text.substr(2, 37), "CALCULATIONS ABORTED - PRESS ANY KEY:");
    EXPECT_EQ(f.keys24.snapshots[0].cells[2], (Cell{'C', 12, 0}));
    EXPECT_TRUE(f.keys24.empty());
    if (active == 1) {
      ASSERT_EQ(ending.stop, IterationEnd::kAborted);
      continue;
    }
    ASSERT_TRUE(ending.end.has_value()) << active;
    EXPECT_EQ(ending.end->kind, RunEndKind::kHandBack);
    EXPECT_EQ(f.run.ReturnStatus, 0);
    EXPECT_EQ(f.Read("VORK.DEF").substr(1500, 6), ",C,C,0");
    EXPECT_EQ(f.screen.Text(11, 24, 54), "ONE MOMENT PLEASE - * LOADING *");
  }
}

}  // namespace
}  // namespace vork
