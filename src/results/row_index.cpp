// Node-number indexes of the element rows: (key, row) pairs sorted by a radix sort and searched
// by halving.
#include "results/row_index.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <utility>

namespace vork {

uint64_t RowIndex::NodeKey(float node) {
  if (std::isnan(node)) return kNoKey;
  if (node == 0.0f) node = 0.0f;
  return std::bit_cast<uint32_t>(node);
}

uint64_t RowIndex::PairKey(float own, float other) {
  const uint64_t own_key = NodeKey(own), other_key = NodeKey(other);
  if (own_key == kNoKey || other_key == kNoKey) return kNoKey;
  return own_key << 32 | other_key;
}

RowIndex RowIndex::ByNodeWhere(const ElementTable& table, int rows, int column, RowFilter keep) {
  RowIndex index;
  index.entries_.reserve(static_cast<size_t>(std::max(rows, 0)));
  for (int row = 1; row <= rows; ++row) {
    if (keep != nullptr && !keep(table, row)) continue;
    const uint64_t key = NodeKey(table.At(row, column));
    if (key != kNoKey) index.entries_.emplace_back(key, row);
  }
  index.Build();
  return index;
}

RowIndex RowIndex::ByNode(const ElementTable& table, int rows, int column, bool sprinklers_only) {
  const RowFilter sprinklers = [](const ElementTable& t, int row) {
    return t.At(row, col::kKFactor) != 0.0f;
  };
  return ByNodeWhere(table, rows, column, sprinklers_only ? sprinklers : nullptr);
}

RowIndex RowIndex::ByElementEnds(const ElementTable& table, int rows) {
  RowIndex index;
  index.entries_.reserve(static_cast<size_t>(std::max(rows, 0)));
  for (int row = 1; row <= rows; ++row) {
    const uint64_t key = PairKey(table.At(row, col::kOwnNode), table.At(row, col::kFarNode));
    if (key != kNoKey) index.entries_.emplace_back(key, row);
  }
  index.Build();
  return index;
}

// The entries come in row order, so a sort by key that keeps the order of equal keys sorts
// them by (key, row): a radix sort on 11-bit digits of the key, from the lowest, leaving out
// the digits every key shares (the high half of a single node's key, for one).
void RowIndex::Build() {
  constexpr int kDigitBits = 11;
  constexpr size_t kDigitValues = size_t{1} << kDigitBits;
  uint64_t any = 0, all = ~uint64_t{0};
  for (const auto& entry : entries_) {
    any |= entry.first;
    all &= entry.first;
  }
  const uint64_t varying = any ^ all;
  std::vector<std::pair<uint64_t, int>> sorted(entries_.size());
  for (int shift = 0; shift < 64; shift += kDigitBits) {
    if ((varying >> shift & (kDigitValues - 1)) == 0) continue;
    std::array<size_t, kDigitValues> next{};  // where the next entry of each digit goes
    for (const auto& entry : entries_) ++next[entry.first >> shift & (kDigitValues - 1)];
    size_t start = 0;
    for (size_t& place : next) start += std::exchange(place, start);
    for (const auto& entry : entries_) {
      sorted[next[entry.first >> shift & (kDigitValues - 1)]++] = entry;
    }
    entries_.swap(sorted);
  }
}

int RowIndex::First(uint64_t key, int from) const {
  if (key == kNoKey) return 0;
  const auto it = std::lower_bound(entries_.begin(), entries_.end(), std::make_pair(key, from));
  return it != entries_.end() && it->first == key ? it->second : 0;
}

}  // namespace vork
