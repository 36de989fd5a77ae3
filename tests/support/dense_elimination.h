// The plain elimination on the full square matrix, as the program first did it: every row is
// scanned for the scales, every position for the pivot, every row under the pivot for a
// non-zero entry and every column of the pivot row. The sparse elimination is held to it bit
// for bit.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "solver/elimination.h"
#include "solver/stored_real.h"

namespace vork::testing {

class DenseElimination final : public Elimination {
 public:
  EliminationResult Solve(const SparseMatrix& matrix, bool pivoting, LinearSystem& system,
                          Interrupts& poll) override {
    const int n = system.n;
    n_ = n;
    ready_ = false;
    stride_ = static_cast<size_t>(n) + 1;
    a_.assign(stride_ * stride_, 0.0f);
    for (int i = 1; i <= n; ++i) {
      for (const SparseMatrix::Entry& entry : matrix.Row(i)) {
        if (entry.column <= n) a_[static_cast<size_t>(i) * stride_ + entry.column] = entry.value;
      }
    }
    int16_t* order = system.order;
    auto row_of = [&](int position) { return a_.data() + order[position] * stride_; };
    if (pivoting) {
      for (int i = 1; i <= n; ++i) {
        poll.Poll();
        order[i] = static_cast<int16_t>(i);
        const float* row = a_.data() + static_cast<size_t>(i) * stride_;
        float scale = 0;
        for (int j = 1; j <= n; ++j) scale = std::max(scale, std::fabs(row[j]));
        if (scale == 0) return EliminationResult::kEmptyRow;
        system.scale[i] = scale;
      }
    }
    upper_start_.assign(stride_, 0);
    upper_columns_.clear();
    eliminated_start_.assign(stride_, 0);
    eliminated_rows_.clear();
    for (int k = 1; k < n; ++k) {
      poll.Poll();
      if (pivoting) {
        float best = 0;
        int chosen = 0;
        for (int i = k; i <= n; ++i) {
          const float ratio = Stored(std::fabs(row_of(i)[k]) / double(system.scale[order[i]]));
          if (ratio > best) {
            best = ratio;
            chosen = i;
          }
        }
        if (chosen == 0) return EliminationResult::kZeroPivot;
        std::swap(order[chosen], order[k]);
      }
      const float* pivot_row = row_of(k);
      const float pivot = pivot_row[k];
      upper_start_[static_cast<size_t>(k)] = static_cast<int>(upper_columns_.size());
      for (int j = k + 1; j <= n; ++j) {
        if (pivot_row[j] != 0) upper_columns_.push_back(j);
      }
      eliminated_start_[static_cast<size_t>(k)] = static_cast<int>(eliminated_rows_.size());
      for (int i = k + 1; i <= n; ++i) {
        float* row = row_of(i);
        if (row[k] == 0) continue;
        if (pivot == 0) return EliminationResult::kZeroPivot;
        const float factor = Stored(row[k] / double(pivot));
        for (size_t p = static_cast<size_t>(upper_start_[static_cast<size_t>(k)]);
             p < upper_columns_.size(); ++p) {
          const int j = upper_columns_[p];
          row[j] = Stored(row[j] - double(pivot_row[j]) * factor);
        }
        row[k] = factor;
        eliminated_rows_.push_back(order[i]);
      }
    }
    eliminated_start_[static_cast<size_t>(n)] = static_cast<int>(eliminated_rows_.size());
    upper_start_[static_cast<size_t>(n)] = static_cast<int>(upper_columns_.size());
    ready_ = true;
    return Substitute(system, &poll);
  }

  EliminationResult Resubstitute(LinearSystem& system) override {
    if (!ready_ || system.n != n_) return EliminationResult::kZeroPivot;
    return Substitute(system, nullptr);
  }

 private:
  EliminationResult Substitute(LinearSystem& system, Interrupts* poll) {
    const int n = system.n;
    const int16_t* order = system.order;
    float* b = system.rhs;
    float* c = system.solution;
    for (int k = 1; k < n; ++k) {
      if (poll) poll->Poll();
      const double carried = b[order[k]];
      for (int p = eliminated_start_[static_cast<size_t>(k)];
           p < eliminated_start_[static_cast<size_t>(k) + 1]; ++p) {
        const size_t r = static_cast<size_t>(eliminated_rows_[static_cast<size_t>(p)]);
        b[r] = Stored(b[r] - double(a_[r * stride_ + static_cast<size_t>(k)]) * carried);
      }
    }
    for (int i = n; i >= 1; --i) {
      if (i < n && poll) poll->Poll();
      const float* row = a_.data() + order[i] * stride_;
      if (row[i] == 0) return EliminationResult::kZeroPivot;
      float sum = b[order[i]];
      if (i < n) {
        for (int p = upper_start_[static_cast<size_t>(i)];
             p < upper_start_[static_cast<size_t>(i) + 1]; ++p) {
          const int j = upper_columns_[static_cast<size_t>(p)];
          sum = Stored(sum - double(row[j]) * c[j]);
        }
      }
      c[i] = Stored(sum / double(row[i]));
    }
    return EliminationResult::kSolved;
  }

  int n_ = 0;
  bool ready_ = false;
  size_t stride_ = 0;
  std::vector<float> a_;
  std::vector<int> upper_start_, upper_columns_, eliminated_start_, eliminated_rows_;
};

}  // namespace vork::testing
