// Node-number indexes of the element rows, built once per results stage: the first row at or
// after a given row whose column holds a node (or whose two node columns hold a pair of
// nodes). They answer exactly as a search from that row through the loaded rows would, node
// numbers compared as reals (0 and -0 alike, a NaN matching nothing).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "network/element_table.h"

namespace vork {

class RowIndex {
 public:
  RowIndex() = default;

  // Rows 1 to `rows` by the node in `column`; with `sprinklers_only`, just the rows whose
  // column 3 (K-factor) is not 0.
  static RowIndex ByNode(const ElementTable& table, int rows, int column,
                         bool sprinklers_only = false);
  // Rows 1 to `rows` by the node in `column`, just the rows `keep` takes.
  using RowFilter = bool (*)(const ElementTable& table, int row);
  static RowIndex ByNodeWhere(const ElementTable& table, int rows, int column, RowFilter keep);
  // Rows 1 to `rows` by the pair (column 1, column 2).
  static RowIndex ByElementEnds(const ElementTable& table, int rows);

  // The first indexed row from `from` on whose node is `node`; 0 when there is none.
  int FirstFrom(float node, int from = 1) const { return First(NodeKey(node), from); }
  // The first indexed row from `from` on whose own node is `own` and other node `other`.
  int FirstFrom(float own, float other, int from) const { return First(PairKey(own, other), from); }

 private:
  static constexpr uint64_t kNoKey = ~uint64_t{0};
  // The bits of a real with -0 folded onto 0, so that equal reals have equal keys; a NaN,
  // equal to nothing, gets no key.
  static uint64_t NodeKey(float node);
  static uint64_t PairKey(float own, float other);
  int First(uint64_t key, int from) const;
  void Build();  // sorts the entries

  std::vector<std::pair<uint64_t, int>> entries_;  // (key, row), sorted
};

}  // namespace vork
