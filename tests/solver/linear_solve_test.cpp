// The linear step on small hand-made systems: pivot choice, the order kept after the third
// iteration, the no-solution cases and the tolerance test.
#include "solver/linear_solve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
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
    if (it.NodeMatrix.size() != it.Bound) {
      it.NodeMatrix.Reset(it.Bound);
      it.NodeImbalance.assign(size, 0);
      it.NodeCorrection.assign(size, 0);
      it.PivotOrder.assign(size, 0);
      it.RowScale.assign(size, 0);
    }
    // As the equation build does: only the entries that are not 0 are written, so the positions
    // may change from one system to the next.
    it.NodeMatrix.ClearValues();
    for (int i = 1; i <= n; ++i) {
      for (int j = 1; j <= n; ++j) {
        if (a[i - 1][j - 1] != 0) it.NodeMatrix.At(i, j) = a[i - 1][j - 1];
      }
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
  ASSERT_TRUE(EndingOf([&] { SolveCorrection(f.run.net.Values, f.run.iter, f.polls); }).returned);
  EXPECT_EQ(f.run.iter.PivotOrder[1], 2);
  EXPECT_FLOAT_EQ(C(1), 1);
  EXPECT_FLOAT_EQ(C(2), 1);
  EXPECT_EQ(f.run.iter.OutOfTolerance, 1);
}

TEST_F(LinearSolveTest, EqualRatiosKeepTheLowerPosition) {
  Load({{2, 1}, {2, 3}}, {3, 5}, 1);
  ASSERT_TRUE(EndingOf([&] { SolveCorrection(f.run.net.Values, f.run.iter, f.polls); }).returned);
  EXPECT_EQ(f.run.iter.PivotOrder[1], 1);
}

TEST_F(LinearSolveTest, SingleEquationAndTheToleranceEdge) {
  Load({{4}}, {1}, 1);  // c = 0.25 exactly: equal to the allowable imbalance, not above it
  ASSERT_TRUE(EndingOf([&] { SolveCorrection(f.run.net.Values, f.run.iter, f.polls); }).returned);
  EXPECT_EQ(C(1), 0.25f);
  EXPECT_EQ(f.run.iter.OutOfTolerance, 0);
}

TEST_F(LinearSolveTest, ThirdIterationsOrderIsKeptAndAZeroPivotLaterHasNoSolution) {
  Load({{0, 1}, {1, 1}}, {1, 2}, 3);  // the third iteration exchanges the rows
  ASSERT_TRUE(EndingOf([&] { SolveCorrection(f.run.net.Values, f.run.iter, f.polls); }).returned);
  EXPECT_EQ(f.run.iter.PivotOrder[1], 2);
  EXPECT_FLOAT_EQ(C(1), 1);
  // Fourth iteration: the kept order solves a system that now wants the other order...
  Load({{1, 2}, {3, 1}}, {3, 4}, 4);
  ASSERT_TRUE(EndingOf([&] { SolveCorrection(f.run.net.Values, f.run.iter, f.polls); }).returned);
  EXPECT_EQ(f.run.iter.PivotOrder[1], 2);
  EXPECT_FLOAT_EQ(C(1), 1);
  EXPECT_FLOAT_EQ(C(2), 1);
  // ...and one whose kept pivot became 0 ends with no solution, though an exchange would help.
  Load({{1, 1}, {0, 1}}, {2, 1}, 5);
  EXPECT_TRUE(
      f.StoppedWith(EndingOf([&] { SolveCorrection(f.run.net.Values, f.run.iter, f.polls); }),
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
    EXPECT_TRUE(
        f.StoppedWith(EndingOf([&] { SolveCorrection(f.run.net.Values, f.run.iter, f.polls); }),
                      "NO SOLUTION.  CHECK DATA FOR DISCONTINUITIES, ETC"))
        << c.what;
  }
}

// The elimination written out step by step, dense and without any skipping, to hold the fast
// solve to: same pivot choices, same single-precision rounding points.
struct LiteralSolution {
  std::vector<float> c;
  std::vector<int> order;
};

LiteralSolution SolveLiterally(std::vector<std::vector<float>> a, std::vector<float> b,
                               const std::vector<int>* kept_order) {
  const int n = static_cast<int>(b.size());
  std::vector<int> p(static_cast<size_t>(n));
  std::vector<float> scale(static_cast<size_t>(n));
  auto A = [&](int row, int col) -> float& {
    return a[static_cast<size_t>(row)][static_cast<size_t>(col)];
  };
  for (int i = 0; i < n; ++i) {
    p[i] = kept_order ? (*kept_order)[i] : i;
    float s = 0;
    for (int j = 0; j < n; ++j) s = std::max(s, std::fabs(A(i, j)));
    scale[i] = s;
  }
  for (int k = 0; k < n - 1; ++k) {
    if (!kept_order) {
      int chosen = k;
      float best = 0;
      for (int i = k; i < n; ++i) {
        const float ratio = static_cast<float>(std::fabs(A(p[i], k)) / double(scale[p[i]]));
        if (ratio > best) best = ratio, chosen = i;
      }
      std::swap(p[chosen], p[k]);
    }
    for (int i = k + 1; i < n; ++i) {
      if (A(p[i], k) == 0) continue;
      const float f = static_cast<float>(A(p[i], k) / double(A(p[k], k)));
      for (int j = k + 1; j < n; ++j) {
        A(p[i], j) = static_cast<float>(A(p[i], j) - double(A(p[k], j)) * f);
      }
      A(p[i], k) = f;
    }
  }
  for (int k = 0; k < n - 1; ++k) {
    for (int i = k + 1; i < n; ++i) {
      b[p[i]] = static_cast<float>(b[p[i]] - double(A(p[i], k)) * b[p[k]]);
    }
  }
  std::vector<float> c(static_cast<size_t>(n));
  for (int i = n - 1; i >= 0; --i) {
    float t = b[p[i]];
    for (int j = i + 1; j < n; ++j) t = static_cast<float>(t - double(A(p[i], j)) * c[j]);
    c[i] = static_cast<float>(t / double(A(p[i], i)));
  }
  return {c, p};
}

TEST_F(LinearSolveTest, LaterExchangesDoNotMisplaceTheRightHandSide) {
  // Column 1 eliminates row 3 under row 1; column 2 then exchanges rows 2 and 3, so the row
  // that took a multiplier moves to another position. The exact solution is (1, 1, 1).
  Load({{1, 1, 0}, {0, 0.1f, 1}, {1, 0, 2}}, {2, 1.1f, 3}, 1);
  ASSERT_TRUE(EndingOf([&] { SolveCorrection(f.run.net.Values, f.run.iter, f.polls); }).returned);
  EXPECT_NEAR(C(1), 1, 1e-5);
  EXPECT_NEAR(C(2), 1, 1e-5);
  EXPECT_NEAR(C(3), 1, 1e-5);
}

TEST_F(LinearSolveTest, ResubstitutionSolvesANewRightHandSideWithTheLastFactors) {
  // The system above, whose elimination exchanges rows after a multiplier was taken; then a
  // right-hand side made from the known correction (2, -1, 0.5).
  const std::vector<std::vector<float>> a = {{1, 1, 0}, {0, 0.1f, 1}, {1, 0, 2}};
  const std::vector<float> known = {2, -1, 0.5f};
  std::vector<float> rhs(5, 0);
  for (int i = 0; i < 3; ++i) {
    double sum = 0;
    for (int j = 0; j < 3; ++j) sum += double(a[i][j]) * known[j];
    rhs[static_cast<size_t>(i) + 1] = static_cast<float>(sum);
  }
  const std::vector<float> fresh_rhs(rhs.begin() + 1, rhs.begin() + 4);
  Load(a, {2, 1.1f, 3}, 1);
  ASSERT_TRUE(EndingOf([&] { SolveCorrection(f.run.net.Values, f.run.iter, f.polls); }).returned);
  const IterationState before = f.run.iter;
  const long polls = f.keys.polls();

  std::vector<float> correction;
  ResubstituteCorrection(f.run.iter, rhs, correction);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(correction[static_cast<size_t>(i) + 1], known[static_cast<size_t>(i)], 1e-5);
  }
  // Nothing of the step is touched, and the keyboard is not looked at.
  EXPECT_EQ(f.keys.polls(), polls);
  EXPECT_EQ(f.run.iter.NodeMatrix, before.NodeMatrix);
  EXPECT_EQ(f.run.iter.NodeCorrection, before.NodeCorrection);
  EXPECT_EQ(f.run.iter.PivotOrder, before.PivotOrder);
  EXPECT_EQ(f.run.iter.OutOfTolerance, before.OutOfTolerance);
  // The same bits as a whole new solve of that right-hand side.
  Load(a, fresh_rhs, 1);
  ASSERT_TRUE(EndingOf([&] { SolveCorrection(f.run.net.Values, f.run.iter, f.polls); }).returned);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(correction[static_cast<size_t>(i)], C(i)) << i;
}

TEST_F(LinearSolveTest, GivesTheBitsOfTheStepByStepElimination) {
  // Sparse systems with many exchanges, while pivoting and with the order kept afterwards.
  std::mt19937 random(1234);
  std::uniform_real_distribution<float> value(-10, 10);
  std::uniform_int_distribution<int> coin(0, 2);
  for (int trial = 0; trial < 200; ++trial) {
    const int n = 3 + trial % 6;
    std::vector<std::vector<float>> a(static_cast<size_t>(n),
                                      std::vector<float>(static_cast<size_t>(n)));
    std::vector<float> b(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) a[i][j] = coin(random) == 0 ? value(random) : 0;
      a[i][(i + trial) % n] += 20;  // one strong entry per row, off the diagonal as often as not
      b[i] = value(random);
    }
    const LiteralSolution expected = SolveLiterally(a, b, nullptr);
    Load(a, b, 2);
    ASSERT_TRUE(EndingOf([&] { SolveCorrection(f.run.net.Values, f.run.iter, f.polls); }).returned)
        << trial;
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(C(i + 1), expected.c[static_cast<size_t>(i)])
          << "trial " << trial << ", c" << i + 1;
      EXPECT_EQ(f.run.iter.PivotOrder[static_cast<size_t>(i) + 1], expected.order[i] + 1);
    }
    // The fourth iteration keeps that order for a changed system.
    for (auto& row : a) {
      for (float& x : row) x *= 1.5f;
    }
    const LiteralSolution kept = SolveLiterally(a, b, &expected.order);
    Load(a, b, 4);
    ASSERT_TRUE(EndingOf([&] { SolveCorrection(f.run.net.Values, f.run.iter, f.polls); }).returned)
        << trial;
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(C(i + 1), kept.c[static_cast<size_t>(i)])
          << "trial " << trial << ", kept, c" << i + 1;
    }
  }
}

}  // namespace
}  // namespace vork
