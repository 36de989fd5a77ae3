// Sparse scaled-pivoting elimination. Columns are eliminated in their own order 1 to n and only
// rows are reordered, so in every row not yet a pivot the entries left of the current column
// are final (multipliers) and the entry under the pivot, if any, is the row's next one. Fill is
// found from the positions, not the values, so the structure of one step holds for every later
// step with the same order; the arithmetic itself skips what is 0 exactly as the full
// elimination does: a zero never wins the pivot search nor raises a scale, a row with 0 under
// the pivot is not eliminated, and a pivot-row entry of 0 changes nothing.
#include "solver/sparse_elimination.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/fault.h"
#include "solver/stored_real.h"

namespace vork {
namespace {

// Up to this many entries (8 bytes each) the rows' buffers stay between pivoting steps.
constexpr size_t kKeptRowEntries = size_t{1} << 20;

}  // namespace

size_t SparseElimination::stored_entries() const { return flat_.size(); }

EliminationResult SparseElimination::Solve(const SparseMatrix& matrix, bool pivoting,
                                           LinearSystem& system, Interrupts& poll) {
  const int n = system.n;
  if (n < 1 || n > matrix.size()) RaiseFault(kFaultSubscript);
  factors_ready_ = false;
  multiply_adds_ = 0;
  EliminationResult result;
  if (!pivoting && StructureFits(matrix, system)) {
    result = EliminateOnStructure(matrix, system, poll);
  } else {
    result = EliminateFindingFill(matrix, pivoting, system, poll);
  }
  if (result != EliminationResult::kSolved) return result;
  factors_ready_ = true;
  return Substitute(system, &poll);
}

EliminationResult SparseElimination::Resubstitute(LinearSystem& system) {
  if (!factors_ready_ || system.n != n_) return EliminationResult::kZeroPivot;
  return Substitute(system, nullptr);
}

EliminationResult SparseElimination::EliminateFindingFill(const SparseMatrix& matrix, bool pivoting,
                                                          LinearSystem& system, Interrupts& poll) {
  const int n = system.n;
  int16_t* order = system.order;
  float* scale = system.scale;
  n_ = n;
  structure_ready_ = false;
  const size_t size = static_cast<size_t>(n) + 1;
  rows_.resize(size);
  column_rows_.resize(size);
  position_.assign(size, 0);
  cursor_.assign(size, 0);
  pivot_slot_.assign(size, -1);
  tail_start_.assign(size, 0);
  lower_start_.assign(size + 1, 0);
  lower_row_.clear();
  lower_slot_.clear();
  eliminated_row_.clear();
  eliminated_slot_.clear();
  for (int j = 1; j <= n; ++j) column_rows_[static_cast<size_t>(j)].clear();
  for (int r = 1; r <= n; ++r) {
    std::vector<Entry>& row = rows_[static_cast<size_t>(r)];
    row.clear();
    for (const SparseMatrix::Entry& entry : matrix.Row(r)) {
      if (entry.column > n) continue;
      row.push_back({entry.column, entry.value});
      column_rows_[static_cast<size_t>(entry.column)].push_back(r);
    }
  }

  if (pivoting) {
    for (int i = 1; i <= n; ++i) {
      poll.Poll();
      order[i] = static_cast<int16_t>(i);
      float largest = 0;
      for (const Entry& entry : rows_[static_cast<size_t>(i)]) {
        largest = std::max(largest, std::fabs(entry.value));
      }
      if (largest == 0) return EliminationResult::kEmptyRow;  // a node cut off from the network
      scale[i] = largest;
    }
  }
  for (int i = 1; i <= n; ++i) {
    const int r = order[i];
    if (r < 1 || r > n || position_[static_cast<size_t>(r)] != 0) RaiseFault(kFaultSubscript);
    position_[static_cast<size_t>(r)] = i;
  }

  for (int k = 1; k < n; ++k) {
    poll.Poll();
    const std::vector<int32_t>& candidates = column_rows_[static_cast<size_t>(k)];
    if (pivoting) {
      // The largest ratio to the row's scale; of equal ratios the first in position order.
      float best = 0;
      int chosen = 0;
      for (const int32_t r : candidates) {
        const int at = position_[static_cast<size_t>(r)];
        if (at < k) continue;
        const float value = rows_[static_cast<size_t>(r)][static_cast<size_t>(cursor_[r])].value;
        if (value == 0) continue;
        const float ratio = Stored(std::fabs(value) / double(scale[r]));
        if (ratio > best || (ratio == best && chosen != 0 && at < chosen)) {
          best = ratio;
          chosen = at;
        }
      }
      if (chosen == 0) return EliminationResult::kZeroPivot;
      std::swap(order[chosen], order[k]);
      position_[static_cast<size_t>(order[chosen])] = chosen;
      position_[static_cast<size_t>(order[k])] = k;
    }
    const int32_t pivot_row = order[k];
    const std::vector<Entry>& pivot_entries = rows_[static_cast<size_t>(pivot_row)];
    const int32_t at = cursor_[static_cast<size_t>(pivot_row)];
    const bool has_pivot = static_cast<size_t>(at) < pivot_entries.size() &&
                           pivot_entries[static_cast<size_t>(at)].column == k;
    pivot_slot_[static_cast<size_t>(k)] = has_pivot ? at : -1;
    const int32_t tail = has_pivot ? at + 1 : at;
    tail_start_[static_cast<size_t>(k)] = tail;
    const float pivot = has_pivot ? pivot_entries[static_cast<size_t>(at)].value : 0.0f;
    lower_start_[static_cast<size_t>(k)] = static_cast<int32_t>(lower_row_.size());
    for (const int32_t r : candidates) {
      if (position_[static_cast<size_t>(r)] <= k) continue;
      const int32_t slot = cursor_[static_cast<size_t>(r)];
      lower_row_.push_back(r);
      lower_slot_.push_back(slot);
      const float value = rows_[static_cast<size_t>(r)][static_cast<size_t>(slot)].value;
      const bool eliminate = value != 0;
      if (eliminate && pivot == 0) return EliminationResult::kZeroPivot;
      const float factor = eliminate ? Stored(value / double(pivot)) : 0.0f;
      MergePivotTail(r, slot, pivot_row, tail, eliminate, factor);
      if (eliminate) {
        rows_[static_cast<size_t>(r)][static_cast<size_t>(slot)].value = factor;
        eliminated_row_.push_back(r);
        eliminated_slot_.push_back(slot);
      }
      cursor_[static_cast<size_t>(r)] = slot + 1;
    }
  }
  lower_start_[static_cast<size_t>(n)] = static_cast<int32_t>(lower_row_.size());
  const int32_t last_row = order[n];
  const std::vector<Entry>& last = rows_[static_cast<size_t>(last_row)];
  const int32_t at = cursor_[static_cast<size_t>(last_row)];
  const bool has_pivot =
      static_cast<size_t>(at) < last.size() && last[static_cast<size_t>(at)].column == n;
  pivot_slot_[static_cast<size_t>(n)] = has_pivot ? at : -1;
  tail_start_[static_cast<size_t>(n)] = has_pivot ? at + 1 : at;
  RecordStructure(matrix, system);
  GroupEliminatedByRow();
  ListTails();
  return EliminationResult::kSolved;
}

// Row `row`, whose entry under the pivot stands at `slot`, takes every column of the pivot row
// right of the pivot (those it lacks as fill, 0 unless eliminated), and when eliminated loses
// factor times the pivot row in the columns where the pivot row is not 0.
void SparseElimination::MergePivotTail(int32_t row, int32_t slot, int32_t pivot_row, int32_t tail,
                                       bool eliminate, float factor) {
  std::vector<Entry>& target = rows_[static_cast<size_t>(row)];
  const std::vector<Entry>& source = rows_[static_cast<size_t>(pivot_row)];
  const size_t source_end = source.size();
  // In place while the row has the pivot row's columns; `missing` is the first it lacks.
  size_t q = static_cast<size_t>(slot) + 1;
  size_t missing = static_cast<size_t>(tail);
  for (; missing < source_end; ++missing) {
    const int32_t column = source[missing].column;
    while (q < target.size() && target[q].column < column) ++q;
    if (q == target.size() || target[q].column != column) break;
    const float u = source[missing].value;
    if (eliminate && u != 0) {
      target[q].value = Stored(target[q].value - double(u) * factor);
      ++multiply_adds_;
    }
  }
  if (missing == source_end) return;
  // Fill: the rest of the row merged afresh with the pivot row's columns from `missing` on.
  merged_.clear();
  const size_t merge_start = q;
  size_t p = missing;
  const size_t target_end = target.size();
  while (p < source_end || q < target_end) {
    if (p == source_end || (q < target_end && target[q].column < source[p].column)) {
      merged_.push_back(target[q++]);
      continue;
    }
    const int32_t column = source[p].column;
    const float u = source[p].value;
    const bool arithmetic = eliminate && u != 0;
    float value = 0;
    if (q < target_end && target[q].column == column) {
      value = target[q++].value;
    } else {
      column_rows_[static_cast<size_t>(column)].push_back(row);
    }
    if (arithmetic) {
      value = Stored(value - double(u) * factor);
      ++multiply_adds_;
    }
    merged_.push_back({column, value});
    ++p;
  }
  // Entries left of where the merge began stay as the first pass left them.
  target.resize(merge_start);
  target.insert(target.end(), merged_.begin(), merged_.end());
}

// The rows laid out one after the other in their elimination order, each entry at a fixed
// place: the kept-order steps and the passes then walk memory in order. Slots found while the
// fill was made become places in that layout.
void SparseElimination::RecordStructure(const SparseMatrix& matrix, const LinearSystem& system) {
  const int n = system.n;
  structure_order_.assign(system.order, system.order + n + 1);
  structure_order_[0] = 0;
  std::vector<int32_t> start(static_cast<size_t>(n) + 1, 0);
  size_t entries = 0;
  for (int r = 1; r <= n; ++r) entries += rows_[static_cast<size_t>(r)].size();
  flat_.clear();
  if (flat_.capacity() < entries || flat_.capacity() / 2 > entries) {
    flat_.shrink_to_fit();
    flat_.reserve(entries);
  }
  // The rows' own buffers are kept for the next pivoting step, which then makes its fill
  // without allocating, unless they are large: a heavily filled system is not held twice.
  const bool keep_rows = entries <= kKeptRowEntries;
  row_end_.assign(static_cast<size_t>(n) + 1, 0);
  for (int i = 1; i <= n; ++i) {
    const int32_t r = system.order[i];
    start[static_cast<size_t>(r)] = static_cast<int32_t>(flat_.size());
    std::vector<Entry>& row = rows_[static_cast<size_t>(r)];
    flat_.insert(flat_.end(), row.begin(), row.end());
    if (keep_rows) {
      row.clear();
    } else {
      std::vector<Entry>().swap(row);  // the row lives on in flat_ only
    }
    row_end_[static_cast<size_t>(i)] = static_cast<int32_t>(flat_.size());
    const int32_t base = start[static_cast<size_t>(r)];
    if (pivot_slot_[static_cast<size_t>(i)] >= 0) pivot_slot_[static_cast<size_t>(i)] += base;
    tail_start_[static_cast<size_t>(i)] += base;
  }
  for (size_t t = 0; t < lower_slot_.size(); ++t) {
    lower_slot_[t] += start[static_cast<size_t>(lower_row_[t])];
  }
  for (size_t t = 0; t < eliminated_slot_.size(); ++t) {
    eliminated_slot_[t] += start[static_cast<size_t>(eliminated_row_[t])];
  }
  base_start_.assign(static_cast<size_t>(n) + 2, 0);
  base_slot_.clear();
  for (int i = 1; i <= n; ++i) {
    const int32_t r = system.order[i];
    const Entry* row_begin = flat_.data() + start[static_cast<size_t>(r)];
    const Entry* row_end = flat_.data() + row_end_[static_cast<size_t>(i)];
    base_start_[static_cast<size_t>(r)] = static_cast<int32_t>(base_slot_.size());
    for (const SparseMatrix::Entry& entry : matrix.Row(r)) {
      if (entry.column > n) {
        base_slot_.push_back(-1);
        continue;
      }
      const Entry* at =
          std::lower_bound(row_begin, row_end, entry.column,
                           [](const Entry& e, int32_t column) { return e.column < column; });
      base_slot_.push_back(static_cast<int32_t>(at - flat_.data()));
    }
  }
  base_start_[static_cast<size_t>(n) + 1] = static_cast<int32_t>(base_slot_.size());
  structure_generation_ = matrix.pattern_generation();
  structure_ready_ = true;
}

bool SparseElimination::StructureFits(const SparseMatrix& matrix,
                                      const LinearSystem& system) const {
  if (!structure_ready_ || system.n != n_ || structure_generation_ != matrix.pattern_generation()) {
    return false;
  }
  return std::equal(system.order + 1, system.order + system.n + 1, structure_order_.begin() + 1);
}

void SparseElimination::LoadStructureValues(const SparseMatrix& matrix,
                                            const LinearSystem& system) {
  Entry* flat = flat_.data();
  for (Entry& entry : flat_) entry.value = 0;
  for (int r = 1; r <= system.n; ++r) {
    const int32_t* slot = base_slot_.data() + base_start_[static_cast<size_t>(r)];
    for (const SparseMatrix::Entry& entry : matrix.Row(r)) {
      if (*slot >= 0) flat[*slot].value = entry.value;
      ++slot;
    }
  }
}

// Row i takes, for each of its columns k left of the pivot in turn, the elimination by pivot
// row k, already final: the same updates each entry takes column by column, in the same order
// of k. The row is spread out by column while it is worked, so the pivot row's columns are found
// without a search; the fill guarantees the row has every one of them.
EliminationResult SparseElimination::EliminateOnStructure(const SparseMatrix& matrix,
                                                          LinearSystem& system, Interrupts& poll) {
  const int n = system.n;
  LoadStructureValues(matrix, system);
  work_.resize(static_cast<size_t>(n) + 1);
  PrepareTailLists();
  row_eliminated_start_.resize(static_cast<size_t>(n) + 2);
  row_eliminated_slot_.resize(lower_row_.size());
  Entry* const flat = flat_.data();
  float* const w = work_.data();
  int32_t eliminated = 0;
  uint64_t multiply_adds = 0;
  for (int i = 1; i <= n; ++i) {
    const size_t at_i = static_cast<size_t>(i);
    row_eliminated_start_[at_i] = eliminated;
    const int32_t begin = row_end_[at_i - 1], end = row_end_[at_i];
    const int32_t lower_end = pivot_slot_[at_i] >= 0 ? pivot_slot_[at_i] : tail_start_[at_i];
    if (begin != lower_end) {
      for (int32_t p = begin; p < end; ++p) w[flat[p].column] = flat[p].value;
      for (int32_t p = begin; p < lower_end; ++p) {
        const int32_t k = flat[p].column;
        const float value = w[k];
        if (value == 0) continue;
        const int32_t at = pivot_slot_[static_cast<size_t>(k)];
        const float pivot = at >= 0 ? flat[at].value : 0.0f;
        if (pivot == 0) return EliminateOnStructureByColumns(matrix, system, poll);
        const float factor = static_cast<float>(value / double(pivot));
        // Pivot row k's entries right of its pivot that are not 0: where it holds 0 an entry
        // keeps its value, as column by column, where nothing is done there.
        const Span tail = tail_span_[static_cast<size_t>(k)];
        for (const Entry* u = tail.begin; u != tail.end; ++u) {
          float& target = w[u->column];
          target = static_cast<float>(target - double(u->value) * factor);
        }
        multiply_adds += static_cast<uint64_t>(tail.end - tail.begin);
        w[k] = factor;
        row_eliminated_slot_[static_cast<size_t>(eliminated++)] = p;
      }
      // A value out of range stays so, since each entry only ever loses a multiple of another,
      // and one left of the pivot has become a multiplier: the row's entries as they end tell
      // whether any step on them was out of range.
      bool out_of_range = false;
      for (int32_t p = begin; p < end; ++p) {
        const float value = w[flat[p].column];
        out_of_range |= !(std::fabs(value) <= std::numeric_limits<float>::max());
        flat[p].value = value;
      }
      if (out_of_range) return EliminateOnStructureByColumns(matrix, system, poll);
    }
    ListTail(i);  // for the rows below
  }
  row_eliminated_start_[static_cast<size_t>(n) + 1] = eliminated;
  multiply_adds_ += multiply_adds;
  // The keyboard is looked at as often as column by column, once the step is sure to succeed:
  // a step that ends early is done again column by column, with its polls where they fall.
  for (int k = 1; k < n; ++k) poll.Poll();
  return EliminationResult::kSolved;
}

void SparseElimination::PrepareTailLists() {
  // Left uninitialised: only what rows with zeros copy there is ever touched.
  if (tail_list_capacity_ < flat_.size()) {
    tail_list_.reset(new Entry[flat_.size()]);
    tail_list_capacity_ = flat_.size();
  }
  tail_span_.resize(static_cast<size_t>(n_) + 1);
  tail_listed_ = 0;
}

// Most rows hold no 0 right of the pivot and are used where they stand; the others are copied
// without their zeros.
inline void SparseElimination::ListTail(int i) {
  const Entry* const from = flat_.data() + tail_start_[static_cast<size_t>(i)];
  const Entry* const to = flat_.data() + row_end_[static_cast<size_t>(i)];
  bool zero = false;
  for (const Entry* p = from; p != to; ++p) zero |= p->value == 0;
  if (!zero) {
    tail_span_[static_cast<size_t>(i)] = {from, to};
    return;
  }
  Entry* const first = tail_list_.get() + tail_listed_;
  Entry* last = first;
  for (const Entry* p = from; p != to; ++p) {
    if (p->value != 0) *last++ = *p;
  }
  tail_listed_ += static_cast<size_t>(last - first);
  tail_span_[static_cast<size_t>(i)] = {first, last};
}

void SparseElimination::ListTails() {
  PrepareTailLists();
  for (int i = 1; i <= n_; ++i) ListTail(i);
}

void SparseElimination::GroupEliminatedByRow() {
  const size_t size = static_cast<size_t>(n_) + 2;
  row_eliminated_start_.assign(size, 0);
  for (const int32_t r : eliminated_row_) {
    ++row_eliminated_start_[static_cast<size_t>(position_[static_cast<size_t>(r)]) + 1];
  }
  for (size_t i = 1; i < size; ++i) row_eliminated_start_[i] += row_eliminated_start_[i - 1];
  row_eliminated_slot_.resize(eliminated_row_.size());
  // Column by column the eliminations of one row come in the order of k: they stay so.
  std::vector<int32_t> next(row_eliminated_start_.begin(), row_eliminated_start_.end());
  for (size_t t = 0; t < eliminated_row_.size(); ++t) {
    const size_t i = static_cast<size_t>(position_[static_cast<size_t>(eliminated_row_[t])]);
    row_eliminated_slot_[static_cast<size_t>(next[i]++)] = eliminated_slot_[t];
  }
}

EliminationResult SparseElimination::EliminateOnStructureByColumns(const SparseMatrix& matrix,
                                                                   LinearSystem& system,
                                                                   Interrupts& poll) {
  const int n = system.n;
  LoadStructureValues(matrix, system);
  Entry* flat = flat_.data();
  eliminated_row_.clear();
  eliminated_slot_.clear();
  uint64_t multiply_adds = 0;
  for (int k = 1; k < n; ++k) {
    poll.Poll();
    const int32_t at = pivot_slot_[static_cast<size_t>(k)];
    const float pivot = at >= 0 ? flat[at].value : 0.0f;
    pivot_tail_.clear();
    for (int32_t p = tail_start_[static_cast<size_t>(k)]; p < row_end_[static_cast<size_t>(k)];
         ++p) {
      if (flat[p].value != 0) pivot_tail_.push_back(flat[p]);
    }
    const Entry* const tail_begin = pivot_tail_.data();
    const Entry* const tail_end = tail_begin + pivot_tail_.size();
    for (int32_t t = lower_start_[static_cast<size_t>(k)];
         t < lower_start_[static_cast<size_t>(k) + 1]; ++t) {
      const int32_t slot = lower_slot_[static_cast<size_t>(t)];
      const float value = flat[slot].value;
      if (value == 0) continue;
      if (pivot == 0) return EliminationResult::kZeroPivot;
      const float factor = Stored(value / double(pivot));
      // The row holds every column of the pivot row right of the pivot (the fill), in order.
      Entry* q = flat + slot + 1;
      for (const Entry* u = tail_begin; u != tail_end; ++u) {
        while (q->column < u->column) ++q;
        q->value = Stored(q->value - double(u->value) * factor);
      }
      multiply_adds += static_cast<uint64_t>(tail_end - tail_begin);
      flat[slot].value = factor;
      eliminated_row_.push_back(lower_row_[static_cast<size_t>(t)]);
      eliminated_slot_.push_back(slot);
    }
  }
  multiply_adds_ += multiply_adds;
  GroupEliminatedByRow();
  ListTails();
  return EliminationResult::kSolved;
}

EliminationResult SparseElimination::Substitute(LinearSystem& system, Interrupts* poll) {
  const int n = system.n;
  const int16_t* order = system.order;
  const Entry* flat = flat_.data();
  float* b = system.rhs;
  float* c = system.solution;
  uint64_t multiply_adds = 0;  // counted apart: the member would be stored on every step
  // Row i takes the multiplier times the finished right-hand side of each row k that
  // eliminated it, in the order of k, as the passes column by column give it.
  for (int i = 1; i <= n; ++i) {
    if (i < n && poll) poll->Poll();
    const int32_t from = row_eliminated_start_[static_cast<size_t>(i)];
    const int32_t to = row_eliminated_start_[static_cast<size_t>(i) + 1];
    float& own = b[order[i]];
    for (int32_t t = from; t < to; ++t) {
      const Entry& multiplier = flat[row_eliminated_slot_[static_cast<size_t>(t)]];
      own = Stored(own - double(multiplier.value) * b[order[multiplier.column]]);
    }
    multiply_adds += static_cast<uint64_t>(to - from);
  }
  for (int i = n; i >= 1; --i) {
    if (i < n && poll) poll->Poll();
    const int32_t at = pivot_slot_[static_cast<size_t>(i)];
    const float pivot = at >= 0 ? flat[at].value : 0.0f;
    if (pivot == 0) return EliminationResult::kZeroPivot;
    float sum = b[order[i]];
    const Entry* const from = tail_span_[static_cast<size_t>(i)].begin;
    const Entry* const to = tail_span_[static_cast<size_t>(i)].end;
    for (const Entry* u = from; u != to; ++u) {
      sum = Stored(sum - double(u->value) * c[u->column]);
    }
    multiply_adds += static_cast<uint64_t>(to - from);
    c[i] = Stored(sum / double(pivot));
  }
  multiply_adds_ += multiply_adds;
  return EliminationResult::kSolved;
}

}  // namespace vork
