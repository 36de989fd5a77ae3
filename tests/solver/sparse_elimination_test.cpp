// The sparse elimination against the plain one on the full square matrix: random sparse
// systems over several linear steps (pivoting, then the order kept), with exact cancellations,
// entries that are written as 0, positions that appear later, and singular systems. Results,
// orders, scales, right-hand sides, solutions, re-substitutions and keyboard looks must agree
// bit for bit.
#include "solver/sparse_elimination.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "common/fault.h"
#include "support/dense_elimination.h"

namespace vork {
namespace {

class CountingInterrupts final : public Interrupts {
 public:
  void Poll() override { ++count; }
  long count = 0;
};

// The vectors of one elimination, indices 0 to n.
struct Vectors {
  std::vector<int16_t> order;
  std::vector<float> scale, rhs, solution;
  explicit Vectors(int n)
      : order(static_cast<size_t>(n) + 1),
        scale(order.size()),
        rhs(order.size()),
        solution(order.size()) {}
  LinearSystem System(int n) {
    return {n, order.data(), scale.data(), rhs.data(), solution.data()};
  }
};

bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

const char* ResultName(EliminationResult result) {
  switch (result) {
    case EliminationResult::kSolved:
      return "solved";
    case EliminationResult::kZeroPivot:
      return "zero pivot";
    case EliminationResult::kEmptyRow:
      return "empty row";
  }
  return "?";
}

struct Step {
  EliminationResult result;
  long polls;
};

// One linear step of both eliminations on the same matrix and vectors; the step's outcome when
// they agree.
Step SolveBoth(const SparseMatrix& matrix, bool pivoting, int n, Elimination& sparse,
               Elimination& dense, Vectors& s, Vectors& d, const std::string& where) {
  CountingInterrupts sparse_polls, dense_polls;
  LinearSystem ss = s.System(n), ds = d.System(n);
  const EliminationResult sr = sparse.Solve(matrix, pivoting, ss, sparse_polls);
  const EliminationResult dr = dense.Solve(matrix, pivoting, ds, dense_polls);
  EXPECT_EQ(ResultName(sr), std::string(ResultName(dr))) << where;
  EXPECT_EQ(sparse_polls.count, dense_polls.count) << where;
  if (sr == EliminationResult::kSolved && dr == EliminationResult::kSolved) {
    EXPECT_EQ(s.order, d.order) << where;
    EXPECT_TRUE(SameBits(s.scale, d.scale)) << where;
    EXPECT_TRUE(SameBits(s.rhs, d.rhs)) << where;
    EXPECT_TRUE(SameBits(s.solution, d.solution)) << where;
  }
  return {sr, sparse_polls.count};
}

// A network-like matrix: a strong diagonal or a strong entry elsewhere, a few couplings, some
// entries written as 0, and now and then a row that doubles another exactly, so that the
// elimination cancels whole rows to 0 and later pivots meet exact zeros.
void FillMatrix(SparseMatrix& a, int n, std::mt19937& random, int variant) {
  std::uniform_real_distribution<float> value(-10, 10);
  std::uniform_int_distribution<int> column(1, n);
  std::uniform_int_distribution<int> percent(0, 99);
  a.ClearValues();
  for (int i = 1; i <= n; ++i) {
    const int strong = variant % 3 == 0 ? i : column(random);
    a.At(i, strong) = a.Value(i, strong) + 40 + value(random);
    for (int c = 0; c < 3; ++c) {
      const int j = column(random);
      if (percent(random) < 10) {
        a.At(i, j) = 0;  // written, but 0
      } else {
        a.At(i, j) = value(random);
      }
    }
  }
  if (variant % 4 == 1 && n > 3) {  // row 3 twice row 2: exact cancellation on elimination
    for (const SparseMatrix::Entry& entry : std::vector<SparseMatrix::Entry>(a.Row(2))) {
      a.At(3, entry.column) = 2 * entry.value;
    }
    for (SparseMatrix::Entry entry : std::vector<SparseMatrix::Entry>(a.Row(3))) {
      if (a.Value(2, entry.column) == 0) a.At(3, entry.column) = 0;
    }
  }
}

TEST(SparseElimination, GivesThePlainEliminationsBitsOverManySteps) {
  std::mt19937 random(20261224);
  std::uniform_real_distribution<float> value(-100, 100);
  int solved = 0, singular = 0;
  for (int trial = 0; trial < 400; ++trial) {
    const int n = 1 + trial % 40 + (trial % 7 == 0 ? 60 : 0);
    SparseMatrix matrix;
    matrix.Reset(n + 1);
    SparseElimination sparse;
    testing::DenseElimination dense;
    Vectors s(n), d(n);
    for (int16_t iteration = 1; iteration <= 6; ++iteration) {
      const std::string where = "trial " + std::to_string(trial) + ", step " +
                                std::to_string(iteration) + ", n " + std::to_string(n);
      // New values each step; from the fourth step on now and then a new position as well.
      if (iteration <= 3 || trial % 5 != 0) {
        FillMatrix(matrix, n, random, trial + (iteration <= 3 ? 0 : 1));
      } else {
        for (int i = 1; i <= n; ++i) {
          for (const SparseMatrix::Entry& entry : matrix.Row(i)) {
            matrix.At(i, entry.column) = entry.value * 1.5f;
          }
        }
      }
      for (int i = 1; i <= n; ++i) s.rhs[static_cast<size_t>(i)] = value(random);
      d.rhs = s.rhs;
      const Step step = SolveBoth(matrix, iteration <= 3, n, sparse, dense, s, d, where);
      if (step.result != EliminationResult::kSolved) {
        ++singular;
        break;
      }
      ++solved;
      // A new right-hand side through the same factors.
      for (int i = 1; i <= n; ++i) s.rhs[static_cast<size_t>(i)] = value(random);
      d.rhs = s.rhs;
      LinearSystem ss = s.System(n), ds = d.System(n);
      EXPECT_EQ(sparse.Resubstitute(ss), dense.Resubstitute(ds)) << where;
      EXPECT_TRUE(SameBits(s.rhs, d.rhs)) << where << ", resubstituted";
      EXPECT_TRUE(SameBits(s.solution, d.solution)) << where << ", resubstituted";
    }
  }
  EXPECT_GT(solved, 500);
  EXPECT_GT(singular, 10);  // the singular outcomes were met too
}

TEST(SparseElimination, ReportsSingularSystemsAsThePlainOneDoes) {
  struct Case {
    const char* what;
    std::vector<std::vector<float>> a;
    bool pivoting;
    EliminationResult result;
  };
  const Case cases[] = {
      {"a row of zeros", {{1, 0}, {0, 0}}, true, EliminationResult::kEmptyRow},
      {"nothing at or under the pivot",
       {{1, 0, 0}, {0, 0, 1}, {0, 0, 1}},
       true,
       EliminationResult::kZeroPivot},
      {"zero pivot in the back substitution",
       {{1, 1}, {1, 1}},
       true,
       EliminationResult::kZeroPivot},
      {"kept order, zero pivot over a non-zero",
       {{0, 1}, {1, 1}},
       false,
       EliminationResult::kZeroPivot},
      {"kept order, zero pivot with nothing under it",
       {{0, 1}, {0, 1}},
       false,
       EliminationResult::kZeroPivot},
  };
  for (const Case& c : cases) {
    const int n = static_cast<int>(c.a.size());
    SparseMatrix matrix;
    matrix.Reset(n);
    for (int i = 1; i <= n; ++i) {
      for (int j = 1; j <= n; ++j) {
        if (c.a[i - 1][j - 1] != 0) matrix.At(i, j) = c.a[i - 1][j - 1];
      }
    }
    SparseElimination sparse;
    testing::DenseElimination dense;
    Vectors s(n), d(n);
    for (int i = 1; i <= n; ++i) {
      s.order[static_cast<size_t>(i)] = static_cast<int16_t>(i);
      s.scale[static_cast<size_t>(i)] = 1;
      s.rhs[static_cast<size_t>(i)] = 1;
    }
    d = s;
    const Step step = SolveBoth(matrix, c.pivoting, n, sparse, dense, s, d, c.what);
    EXPECT_EQ(ResultName(step.result), std::string(ResultName(c.result))) << c.what;
  }
}

// A step on the kept structure that goes wrong ends as the plain elimination ends: with the
// first trouble column by column, even where row by row another would be met first.
TEST(SparseElimination, KeptOrderEndsWithTheTroubleThePlainOneMeetsFirst) {
  using Rows = std::vector<std::vector<float>>;
  struct Case {
    const char* what;
    Rows calm, trouble;  // the same positions: a first step that keeps the order, then this
  };
  const Case cases[] = {
      {"a value out of range", {{4, 1}, {1, 4}}, {{1e-8f, 10}, {1e30f, 1}}},
      {"out of range in column 1 before a zero pivot in column 2, met first by row 3",
       {{4, 0, 0, 1}, {0, 4, 1, 0}, {0, 1, 4, 0}, {1, 0, 0, 4}},
       {{1e-8f, 0, 0, 10}, {0, 0, 1, 0}, {0, 1, 1, 0}, {1e30f, 0, 0, 1}}},
      {"a zero pivot with something under it",
       {{4, 0, 0, 1}, {0, 4, 1, 0}, {0, 1, 4, 0}, {1, 0, 0, 4}},
       {{1, 0, 0, 10}, {0, 0, 1, 0}, {0, 1, 1, 0}, {2, 0, 0, 1}}},
  };
  const auto outcome = [](Elimination& elimination, const SparseMatrix& matrix, Vectors& v, int n,
                          long& polls) {
    CountingInterrupts poll;
    LinearSystem system = v.System(n);
    std::string what;
    try {
      what = ResultName(elimination.Solve(matrix, false, system, poll));
    } catch (const Fault& fault) {
      what = "fault " + std::to_string(fault.number());
    }
    polls = poll.count;
    return what;
  };
  for (const Case& c : cases) {
    const int n = static_cast<int>(c.calm.size());
    SparseMatrix matrix;
    matrix.Reset(n);
    // Entries where the calm rows have them, with the values of `a`.
    const auto write = [&](const Rows& a) {
      for (size_t i = 0; i < a.size(); ++i) {
        for (size_t j = 0; j < a.size(); ++j) {
          if (c.calm[i][j] != 0)
            matrix.At(static_cast<int>(i) + 1, static_cast<int>(j) + 1) = a[i][j];
        }
      }
    };
    write(c.calm);
    SparseElimination sparse;
    testing::DenseElimination dense;
    Vectors s(n), d(n);
    for (int i = 1; i <= n; ++i) s.rhs[static_cast<size_t>(i)] = 1;
    d.rhs = s.rhs;
    ASSERT_EQ(SolveBoth(matrix, true, n, sparse, dense, s, d, c.what).result,
              EliminationResult::kSolved)
        << c.what;
    for (int i = 1; i <= n; ++i) ASSERT_EQ(s.order[static_cast<size_t>(i)], i) << c.what;
    matrix.ClearValues();
    write(c.trouble);
    ASSERT_EQ(matrix.size(), n);
    long sparse_polls = 0, dense_polls = 0;
    const std::string expected = outcome(dense, matrix, d, n, dense_polls);
    EXPECT_NE(expected, "solved") << c.what;
    EXPECT_EQ(outcome(sparse, matrix, s, n, sparse_polls), expected) << c.what;
    EXPECT_EQ(sparse_polls, dense_polls) << c.what;
  }
}

TEST(SparseElimination, ReusesTheStructureOnlyForTheOrderAndPositionsItWasFoundFor) {
  // A band matrix with a full last column (a loop closed through the last node) makes no fill;
  // the second step with the same positions runs on the kept structure, a third with a new
  // position finds its fill afresh. Every step must give the plain elimination's bits.
  const int n = 30;
  SparseMatrix matrix;
  matrix.Reset(n);
  for (int i = 1; i <= n; ++i) {
    matrix.At(i, i) = 4;
    if (i > 1) matrix.At(i, i - 1) = -1;
    if (i < n) matrix.At(i, i + 1) = -1;
    matrix.At(i, n) = matrix.Value(i, n) - 0.5f;
  }
  SparseElimination sparse;
  testing::DenseElimination dense;
  Vectors s(n), d(n);
  for (int i = 1; i <= n; ++i) s.rhs[static_cast<size_t>(i)] = static_cast<float>(i);
  d.rhs = s.rhs;
  SolveBoth(matrix, true, n, sparse, dense, s, d, "pivoting");
  const size_t stored = sparse.stored_entries();
  EXPECT_LE(stored, static_cast<size_t>(4 * n));
  for (int i = 1; i <= n; ++i) matrix.At(i, i) = 5;
  d.rhs = s.rhs;
  SolveBoth(matrix, false, n, sparse, dense, s, d, "kept structure");
  EXPECT_EQ(sparse.stored_entries(), stored);
  matrix.At(n, 2) = 0.25f;  // fills the last row from column 3 on
  d.rhs = s.rhs;
  SolveBoth(matrix, false, n, sparse, dense, s, d, "a new position");
  EXPECT_GT(sparse.stored_entries(), stored);
}

}  // namespace
}  // namespace vork
