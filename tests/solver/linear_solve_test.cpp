// The linear step on small hand-made systems: pivot choice, the order kept after the third
// iteration, the no-solution cases and the tolerance test.
#include "solver/linear_solve.h"

#include <gtest/gtest.h>

#include <vector>

#include "solver/solver_fixture.h"

namespace vork {
namespace {

using testing::EndingOf;
using testing::SolverFixture;

class LinearSolveTest : public ::testing::Test {
 protected:
  // A system of n equations in arrays with room for it, as the iteration set-up makes them.
  void Load(const std::vector<std::vector<float>>& a, const std::vector<float>& b,
            int16_t iteration) {
    IterationState& it = f.run.iter;
    const int n = static_cast<int>(b.size());
    it.Bound = n + 1;
    const size_t size = static_cast<size_t>(it.Bound) + 1;
    if (it.NodeMatrix.size() != size * size) {
      it.NodeMatrix.assign(size * size, 0);
      it.NodeImbalance.assign(size, 0);
      it.NodeCorrection.assign(size, 0);
      it.PivotOrder.assign(size, 0);
      it.RowScale.assign(size, 0);
    }
    for (int i = 1; i <= n; ++i) {
      for (int j = 1; j <= n; ++j) it.NodeMatrix[i * size + j] = a[i - 1][j - 1];
      it.NodeImbalance[i] = b[i - 1];
    }
    it.EquationCount = static_cast<int16_t>(n);
    it.IterationNumber = iteration;
    f.run.net.Values.AllowableImbalance = 0.25f;
  }
  float C(int i) const { return f.run.iter.NodeCorrection[static_cast<size_t>(i)]; }

  SolverFixture f;
};

TEST_F(LinearSolveTest, SolvesWithTheLargestScaledPivot) {
  // Row 2 has the larger ratio in column 1 (1 / 1 against 1 / 1000): it is taken first.
  Load({{1, 1000}, {1, 1}}, {1001, 2}, 1);
  ASSERT_TRUE(EndingOf([&] { SolveCorrection(f.run); }).returned);
  EXPECT_EQ(f.run.iter.PivotOrder[1], 2);
  EXPECT_FLOAT_EQ(C(1), 1);
  EXPECT_FLOAT_EQ(C(2), 1);
  EXPECT_EQ(f.run.iter.OutOfTolerance, 1);
}

TEST_F(LinearSolveTest, EqualRatiosKeepTheLowerPosition) {
  Load({{2, 1}, {2, 3}}, {3, 5}, 1);
  ASSERT_TRUE(EndingOf([&] { SolveCorrection(f.run); }).returned);
  EXPECT_EQ(f.run.iter.PivotOrder[1], 1);
}

TEST_F(LinearSolveTest, SingleEquationAndTheToleranceEdge) {
  Load({{4}}, {1}, 1);  // c = 0.25 exactly: equal to the allowable imbalance, not above it
  ASSERT_TRUE(EndingOf([&] { SolveCorrection(f.run); }).returned);
  EXPECT_EQ(C(1), 0.25f);
  EXPECT_EQ(f.run.iter.OutOfTolerance, 0);
}

TEST_F(LinearSolveTest, ThirdIterationsOrderIsKeptAndAZeroPivotLaterHasNoSolution) {
  Load({{0, 1}, {1, 1}}, {1, 2}, 3);  // the third iteration exchanges the rows
  ASSERT_TRUE(EndingOf([&] { SolveCorrection(f.run); }).returned);
  EXPECT_EQ(f.run.iter.PivotOrder[1], 2);
  EXPECT_FLOAT_EQ(C(1), 1);
  // Fourth iteration: the kept order solves a system that now wants the other order...
  Load({{1, 2}, {3, 1}}, {3, 4}, 4);
  ASSERT_TRUE(EndingOf([&] { SolveCorrection(f.run); }).returned);
  EXPECT_EQ(f.run.iter.PivotOrder[1], 2);
  EXPECT_FLOAT_EQ(C(1), 1);
  EXPECT_FLOAT_EQ(C(2), 1);
  // ...and one whose kept pivot became 0 ends with no solution, though an exchange would help.
  Load({{1, 1}, {0, 1}}, {2, 1}, 5);
  EXPECT_TRUE(f.FailedWith(EndingOf([&] { SolveCorrection(f.run); }),
                           "NO SOLUTION.  CHECK DATA FOR DISCONTINUITIES, ETC"));
}

TEST_F(LinearSolveTest, SingularSystemsHaveNoSolution) {
  struct Case {
    const char* what;
    std::vector<std::vector<float>> a;
    int16_t iteration;
  };
  const Case cases[] = {
      {"all-zero row", {{1, 0}, {0, 0}}, 1},
      {"empty column under the pivot", {{1, 0, 0}, {0, 0, 1}, {0, 0, 1}}, 2},
      {"zero pivot in back substitution", {{1, 1}, {1, 1}}, 1},
  };
  for (const Case& c : cases) {
    Load(c.a, std::vector<float>(c.a.size(), 1), c.iteration);
    EXPECT_TRUE(f.FailedWith(EndingOf([&] { SolveCorrection(f.run); }),
                             "NO SOLUTION.  CHECK DATA FOR DISCONTINUITIES, ETC"))
        << c.what;
  }
}

}  // namespace
}  // namespace vork
