// The Newton matrix kept by its written entries, row by row in column order.
#include "solver/sparse_matrix.h"

#include <algorithm>
#include <atomic>

#include "common/fault.h"

namespace vork {
namespace {

template <typename Row>
auto Find(Row& row, int column) {
  return std::lower_bound(
      row.begin(), row.end(), column,
      [](const SparseMatrix::Entry& entry, int wanted) { return entry.column < wanted; });
}

// Generations are unique over all matrices, so a structure kept for one never fits another.
uint64_t NextGeneration() {
  static std::atomic<uint64_t> counter{0};
  return ++counter;
}

}  // namespace

void SparseMatrix::Reset(int n) {
  size_ = n;
  rows_.assign(static_cast<size_t>(n) + 1, {});
  generation_ = NextGeneration();
}

float& SparseMatrix::At(int row, int column) {
  if (row < 1 || row > size_ || column < 1 || column > size_) RaiseFault(kFaultSubscript);
  std::vector<Entry>& entries = rows_[static_cast<size_t>(row)];
  auto at = Find(entries, column);
  if (at == entries.end() || at->column != column) {
    at = entries.insert(at, Entry{column, 0.0f});
    generation_ = NextGeneration();
  }
  return at->value;
}

float SparseMatrix::Value(int row, int column) const {
  if (row < 1 || row > size_) return 0;
  const std::vector<Entry>& entries = rows_[static_cast<size_t>(row)];
  const auto at = Find(entries, column);
  return at != entries.end() && at->column == column ? at->value : 0.0f;
}

int SparseMatrix::Place(int row, int column) const {
  if (row < 1 || row > size_) return -1;
  const std::vector<Entry>& entries = rows_[static_cast<size_t>(row)];
  const auto at = Find(entries, column);
  return at != entries.end() && at->column == column ? static_cast<int>(at - entries.begin()) : -1;
}

void SparseMatrix::CopyRow(int from, int to, int last) {
  for (Entry& entry : rows_[static_cast<size_t>(to)]) {
    if (entry.column <= last) entry.value = 0;
  }
  // Copied by index: the source row does not move while the target grows.
  const size_t count = rows_[static_cast<size_t>(from)].size();
  for (size_t i = 0; i < count; ++i) {
    const Entry entry = rows_[static_cast<size_t>(from)][i];
    if (entry.column <= last) At(to, entry.column) = entry.value;
  }
}

void SparseMatrix::ClearValues() {
  for (std::vector<Entry>& row : rows_) {
    for (Entry& entry : row) entry.value = 0;
  }
}

}  // namespace vork
