// Step control on one unknown: divergence from the fourth iteration, the damping adaptation
// and the oscillation cut.
#include "solver/step_control.h"

#include <gtest/gtest.h>

#include "solver/solver_fixture.h"

namespace vork {
namespace {

using testing::EndingOf;
using testing::SolverFixture;

struct StepCase {
  const char* what;
  float correction, previous, damping, initial, settle;
  int16_t iteration;
  float damping_after, settle_after;
  bool diverges;
  float min_damping = 1;
};

const StepCase kCases[] = {
    {"600 after 500 is within a quarter", 600, 500, 4, 4, 1, 1, 4, 1, false},
    {"700 after 500 raises D, pushes settling back", 700, 500, 4, 4, 1, 1, 5, 0, false},
    {"exactly 1.25 times does not raise D", 625, 500, 4, 4, 1, 1, 4, 1, false},
    {"500 in the fourth iteration diverges", 500, 600, 4, 4, 4, 4, 0, 0, true},
    {"499 in the fourth iteration does not; D falls once settled", 499, 600, 4, 4, 4, 4, 3, 4,
     false},
    {"900 in the third iteration does not", 900, 500, 4, 4, 3, 3, 5, 2, false},
    {"D 1 by hand, not growing: 2", 1, 2, 1, 4, 4, 5, 2, 4, false},
    {"D 1 by hand, growing by a quarter: stays", 1.2f, 1, 1, 4, 4, 5, 1, 4, false},
    {"D above its initial falls while unsettled", 1, 2, 6, 4, 2, 5, 5, 2, false},
    {"D at its initial waits for SettleCount 3", 1, 2, 4, 4, 2, 5, 4, 2, false},
    {"D never falls below the minimum damping", 1, 2, 4, 4, 3, 5, 4, 3, false, 4},
    {"a minimum above D lifts it", 1, 2, 5, 5, 3, 5, 6, 3, false, 6},
};

TEST(StepControl, AdaptsTheDampingFactorCaseByCase) {
  for (const StepCase& c : kCases) {
    SolverFixture f;
    IterationState& it = f.run.iter;
    it.Bound = 2;
    it.NodeCorrection = {0, c.correction, 0};
    it.CorrectionSign = {0, 1, 0};
    it.EquationCount = 1;
    it.OutOfTolerance = 1;
    it.PreviousAverageImbalance = c.previous;
    it.InitialDampingFactor = c.initial;
    it.SettleCount = c.settle;
    it.IterationNumber = c.iteration;
    f.run.iter.DampingFactor = c.damping;
    f.run.iter.MinDampingFactor = c.min_damping;
    const auto ending = EndingOf([&] { ControlStep(f.run.net.Values, f.run.iter, f.polls); });
    if (c.diverges) {
      EXPECT_TRUE(f.StoppedWith(ending, "DIVERGENCE OCCURRED.  CHECK FOR OVERSIZED, MISSING PIPES"))
          << c.what;
      continue;
    }
    ASSERT_TRUE(ending.returned) << c.what;
    EXPECT_EQ(f.run.iter.DampingFactor, c.damping_after) << c.what;
    EXPECT_EQ(it.SettleCount, c.settle_after) << c.what;
    EXPECT_EQ(it.RelaxationFactor, 1 / c.damping_after) << c.what;
    EXPECT_EQ(it.PreviousAverageImbalance, c.correction) << c.what;
  }
}

TEST(StepControl, CutsFlippedCorrectionsButMeasuresThemFirst) {
  SolverFixture f;
  IterationState& it = f.run.iter;
  it.Bound = 3;
  it.NodeCorrection = {0, -2, 3, 0};
  it.CorrectionSign = {0, 1, 1, 0};
  it.EquationCount = 2;
  it.OutOfTolerance = 1;
  it.SettleCount = 3;
  it.IterationNumber = 3;
  f.run.iter.DampingFactor = 4;
  ASSERT_TRUE(EndingOf([&] { ControlStep(f.run.net.Values, f.run.iter, f.polls); }).returned);
  EXPECT_FLOAT_EQ(it.NodeCorrection[1], -0.8f);  // flipped: cut to 0.4
  EXPECT_EQ(it.NodeCorrection[2], 3);            // same sign: kept
  EXPECT_EQ(it.CorrectionSign[1], -1);
  EXPECT_EQ(it.MaximumImbalance, 3);
  EXPECT_EQ(f.run.net.Values.AverageImbalance, 2.5f);
}

TEST(StepControl, RecordsSignsInTheSecondIterationAndComparesFromTheThird) {
  for (float settle : {1.0f, 2.0f}) {
    SolverFixture f;
    IterationState& it = f.run.iter;
    it.Bound = 2;
    it.NodeCorrection = {0, -2, 0};
    it.CorrectionSign = {0, 1, 0};
    it.EquationCount = 1;
    it.OutOfTolerance = 1;
    it.SettleCount = settle;
    it.IterationNumber = 2;
    f.run.iter.DampingFactor = 4;
    ASSERT_TRUE(EndingOf([&] { ControlStep(f.run.net.Values, f.run.iter, f.polls); }).returned);
    EXPECT_EQ(it.NodeCorrection[1], -2) << settle;  // never cut before the third
    EXPECT_EQ(it.CorrectionSign[1], settle == 2 ? -1 : 1) << settle;
  }
}

}  // namespace
}  // namespace vork
