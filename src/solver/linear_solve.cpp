// Gaussian elimination with scaled partial pivoting; rows are never moved, only reordered.
// A network's matrix is sparse: each pivot row's non-zero columns are listed once and only
// they are eliminated, and only rows with a non-zero entry under the pivot are touched.
#include "solver/linear_solve.h"

#include <cmath>

#include "console/poll_keyboard.h"
#include "driver/hand_back.h"
#include "driver/run_state.h"
#include "solver/stored_real.h"

namespace vork {
namespace {

// Pivoting is done while the Jacobian still changes its shape much; after the third
// iteration the row order found then is kept and the searches are saved.
constexpr int16_t kLastPivotingIteration = 3;

[[noreturn]] void NoSolution(Run& run) {
  FailRun(run, "NO SOLUTION.  CHECK DATA FOR DISCONTINUITIES, ETC");
}

}  // namespace

void SolveCorrection(Run& run) {
  IterationState& it = run.iter;
  const int n = it.EquationCount;
  if (n < 1 || n > it.Bound) RaiseFault(kFaultSubscript);
  const size_t stride = static_cast<size_t>(it.Bound) + 1;
  float* matrix = it.NodeMatrix.data();
  auto row_of = [&](int position) {
    return matrix + static_cast<size_t>(it.PivotOrder[static_cast<size_t>(position)]) * stride;
  };
  float* b = it.NodeImbalance.data();
  float* c = it.NodeCorrection.data();
  int16_t* order = it.PivotOrder.data();
  const bool pivoting = it.IterationNumber <= kLastPivotingIteration;

  it.OutOfTolerance = 0;
  if (pivoting) {
    for (int i = 1; i <= n; ++i) {
      PollKeyboard(run);
      order[i] = static_cast<int16_t>(i);
      const float* row = matrix + static_cast<size_t>(i) * stride;
      float scale = 0;
      for (int j = 1; j <= n; ++j) scale = std::max(scale, std::fabs(row[j]));
      if (scale == 0) NoSolution(run);  // a node cut off from the network
      it.RowScale[static_cast<size_t>(i)] = scale;
    }
  }

  it.UpperStart.assign(static_cast<size_t>(n) + 1, 0);
  it.UpperColumns.clear();
  it.EliminatedStart.assign(static_cast<size_t>(n) + 1, 0);
  it.EliminatedRows.clear();
  for (int k = 1; k < n; ++k) {
    PollKeyboard(run);
    if (pivoting) {
      float best = 0;
      int chosen = 0;
      for (int i = k; i <= n; ++i) {
        const float ratio = Stored(std::fabs(row_of(i)[k]) / double(it.RowScale[order[i]]));
        if (ratio > best) {  // the first of equal ratios stays
          best = ratio;
          chosen = i;
        }
      }
      if (chosen == 0) NoSolution(run);
      std::swap(order[chosen], order[k]);
    }
    const float* pivot_row = row_of(k);
    const float pivot = pivot_row[k];
    it.UpperStart[static_cast<size_t>(k)] = static_cast<int>(it.UpperColumns.size());
    for (int j = k + 1; j <= n; ++j) {
      if (pivot_row[j] != 0) it.UpperColumns.push_back(static_cast<int16_t>(j));
    }
    const int16_t* upper = it.UpperColumns.data() + it.UpperStart[static_cast<size_t>(k)];
    const int16_t* upper_end = it.UpperColumns.data() + it.UpperColumns.size();
    it.EliminatedStart[static_cast<size_t>(k)] = static_cast<int>(it.EliminatedRows.size());
    for (int i = k + 1; i <= n; ++i) {
      float* row = row_of(i);
      if (row[k] == 0) continue;
      if (pivot == 0) NoSolution(run);
      const float factor = Stored(row[k] / double(pivot));
      for (const int16_t* j = upper; j != upper_end; ++j) {
        row[*j] = Stored(row[*j] - double(pivot_row[*j]) * factor);
      }
      row[k] = factor;  // the multiplier, kept for the right-hand side
      // The physical row, not its position: a later pivot exchange may move it.
      it.EliminatedRows.push_back(order[i]);
    }
  }
  it.EliminatedStart[static_cast<size_t>(n)] = static_cast<int>(it.EliminatedRows.size());
  it.UpperStart[static_cast<size_t>(n)] = static_cast<int>(it.UpperColumns.size());

  for (int k = 1; k < n; ++k) {
    PollKeyboard(run);
    const double carried = b[order[k]];
    for (int p = it.EliminatedStart[static_cast<size_t>(k)];
         p < it.EliminatedStart[static_cast<size_t>(k) + 1]; ++p) {
      const size_t r = static_cast<size_t>(it.EliminatedRows[static_cast<size_t>(p)]);
      float& target = b[r];
      target = Stored(target - double(matrix[r * stride + static_cast<size_t>(k)]) * carried);
    }
  }

  const float allowable = run.net.Values.AllowableImbalance;
  for (int i = n; i >= 1; --i) {
    if (i < n) PollKeyboard(run);
    const float* row = row_of(i);
    if (row[i] == 0) NoSolution(run);
    float sum = b[order[i]];
    if (i < n) {
      for (int p = it.UpperStart[static_cast<size_t>(i)];
           p < it.UpperStart[static_cast<size_t>(i) + 1]; ++p) {
        const int j = it.UpperColumns[static_cast<size_t>(p)];
        sum = Stored(sum - double(row[j]) * c[j]);
      }
    }
    c[i] = Stored(sum / double(row[i]));
    if (std::fabs(c[i]) > allowable) it.OutOfTolerance = 1;
  }
}

void ResubstituteCorrection(const Run& run, std::vector<float>& rhs,
                            std::vector<float>& correction) {
  const IterationState& it = run.iter;
  const int n = it.EquationCount;
  const size_t stride = static_cast<size_t>(it.Bound) + 1;
  const float* matrix = it.NodeMatrix.data();
  const int16_t* order = it.PivotOrder.data();
  if (rhs.size() <= static_cast<size_t>(n)) RaiseFault(kFaultSubscript);
  correction.assign(static_cast<size_t>(n) + 1, 0.0f);
  float* b = rhs.data();
  float* c = correction.data();
  for (int k = 1; k < n; ++k) {
    const double carried = b[order[k]];
    for (int p = it.EliminatedStart[static_cast<size_t>(k)];
         p < it.EliminatedStart[static_cast<size_t>(k) + 1]; ++p) {
      const size_t r = static_cast<size_t>(it.EliminatedRows[static_cast<size_t>(p)]);
      b[r] = Stored(b[r] - double(matrix[r * stride + static_cast<size_t>(k)]) * carried);
    }
  }
  for (int i = n; i >= 1; --i) {
    const float* row = matrix + static_cast<size_t>(order[i]) * stride;
    float sum = b[order[i]];
    if (i < n) {
      for (int p = it.UpperStart[static_cast<size_t>(i)];
           p < it.UpperStart[static_cast<size_t>(i) + 1]; ++p) {
        const int j = it.UpperColumns[static_cast<size_t>(p)];
        sum = Stored(sum - double(row[j]) * c[j]);
      }
    }
    c[i] = Stored(sum / double(row[i]));
  }
}

}  // namespace vork
