// The iteration table on the in-memory screen: its lines after 1 and after 12 iterations, the
// display ceiling and the rounding of the damping factor.
#include "driver/iteration_table.h"

#include <gtest/gtest.h>

#include "common/conversions.h"
#include "support/run_fixture.h"

namespace vork {
namespace {

using testing::RunFixture;

// Shows one finished iteration t as the iteration reports it: numbered t + 1, the damping
// factor rounded half to even.
void Finish(RunFixture& f, int16_t t, float average, float maximum, float damping) {
  ShowIterationRow(
      f.run.console, f.run.progress,
      {t + 1, average, maximum, f.run.net.Values.AllowableImbalance, RoundToInteger(damping)});
}

TEST(IterationTable, FirstLineIsNumberTwoOnRowNine) {
  RunFixture f;
  f.run.net.Values.AllowableImbalance = 0.25f;
  DrawIterationTableHead(f.run.console);
  Finish(f, 1, 12.3456f, 40.5f, 4.5f);
  EXPECT_EQ(f.screen.Text(6, 11, 69),
            "ITERATION      AVERAGE      MAXIMUM    ALLOWABLE    DAMPING");
  EXPECT_EQ(f.screen.Text(8, 11, 69), std::string(59, static_cast<char>(205)));
  EXPECT_EQ(f.screen.Text(9, 11, 69),
            "     2          12.346       40.500        0.250          4");
  EXPECT_EQ(f.screen.Text(10, 11, 69), std::string(59, ' '));
  EXPECT_TRUE(f.screen.cursor_shown());
}

TEST(IterationTable, AfterTwelveIterationsShowsFourToThirteenAndClampsForGood) {
  RunFixture f;
  f.run.net.Values.AllowableImbalance = 0.25f;
  Finish(f, 1, 2e7f, 3e7f, 5.5f);  // above the ceiling: stored clamped
  for (int16_t t = 2; t <= 12; ++t) Finish(f, t, static_cast<float>(t), 2.0f * t, 4);
  EXPECT_EQ(f.screen.Text(9, 11, 69),
            "     4           3.000        6.000        0.250          4");
  EXPECT_EQ(f.screen.Text(18, 11, 69),
            "    13          12.000       24.000        0.250          4");
  RunFixture g;
  g.run.net.Values.AllowableImbalance = 0.25f;
  Finish(g, 1, 2e7f, 3e7f, 5.5f);
  EXPECT_EQ(g.screen.Text(9, 11, 69),
            "     2     9999999.000  9999999.000        0.250          6");
  EXPECT_EQ(g.run.progress.IterationHistory[0].AverageImbalance, 9999999.0f);
}

TEST(IterationTable, ExactHalvesOfAThousandthRoundUp) {
  RunFixture f;
  f.run.net.Values.AllowableImbalance = 0.0625f;  // exactly 0.0625: shown as 0.063
  Finish(f, 1, 2.0625f, 0.1234f, 4);
  EXPECT_EQ(f.screen.Text(9, 11, 69),
            "     2           2.063        0.123        0.063          4");
}

// Lines are formatted again only when their figures change: after every iteration the screen
// equals the one drawn with every line formatted afresh, through a change of the allowable
// imbalance, a clamped entry and the ring's wrap.
TEST(IterationTable, KeptLinesShowWhatFreshlyFormattedLinesShow) {
  RunFixture kept, fresh;
  for (RunFixture* f : {&kept, &fresh}) f->run.net.Values.AllowableImbalance = 0.25f;
  for (int16_t t = 1; t <= 25; ++t) {
    const float allowable = t < 15 ? 0.25f : 0.125f;
    kept.run.net.Values.AllowableImbalance = fresh.run.net.Values.AllowableImbalance = allowable;
    const float average = t == 3 ? 5e7f : 100.0f / t, damping = 2.0f + t % 4;
    Finish(kept, t, average, 3.0f * average, damping);
    fresh.run.progress.ShownLines = {};
    Finish(fresh, t, average, 3.0f * average, damping);
    for (int row = 9; row <= 18; ++row) {
      ASSERT_EQ(kept.screen.Text(row, 11, 69), fresh.screen.Text(row, 11, 69)) << t << " " << row;
    }
  }
  EXPECT_EQ(kept.screen.Text(18, 11, 69),
            "    26           4.000       12.000        0.125          3");
}

}  // namespace
}  // namespace vork
