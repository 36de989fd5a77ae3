// Sizing the node work arrays, numbering the nodes, and the row-to-unknown index.
#include "solver/node_numbering.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "common/conversions.h"
#include "driver/run_state.h"

namespace vork {
namespace {

template <typename T>
void Allocate(std::vector<T>& array, size_t size) {
  try {
    array.assign(size, T{});
  } catch (const std::bad_alloc&) {
    RaiseFault(kFaultOutOfMemory);
  }
}

// The unknowns by node number, so that "the first unknown from `from` on whose node number is
// `node`" is a binary search. Numbers compare as reals (0 and -0 are the same node).
class UnknownIndex {
 public:
  explicit UnknownIndex(const IterationState& it) {
    for (int16_t j = 1; j <= it.NodeCount; ++j) {
      const float node = it.NodeNumber[static_cast<size_t>(j)];
      if (!std::isnan(node)) unknowns_.push_back({node, j});
    }
    std::sort(unknowns_.begin(), unknowns_.end(), Before);
  }

  // First unknown from `from` to NodeCount whose node number is `node`; 0 when there is none.
  int16_t Search(int16_t from, float node) const {
    const auto at = std::lower_bound(unknowns_.begin(), unknowns_.end(), Unknown{node, from}, Before);
    return at != unknowns_.end() && at->node == node ? at->index : 0;
  }

 private:
  struct Unknown {
    float node;
    int16_t index;
  };
  static bool Before(const Unknown& a, const Unknown& b) {
    return a.node < b.node || (a.node == b.node && a.index < b.index);
  }
  std::vector<Unknown> unknowns_;
};

}  // namespace

void SizeNodeArrays(Run& run) {
  const ElementTable& table = run.net.Elements;
  int groups = 1;
  for (int e = 1; e <= run.net.Values.RowCount; ++e) {
    if (table.At(e, 1) != table.At(e + 1, 1)) ++groups;
  }
  IterationState& it = run.iter;
  it.Bound = groups + 1;
  const size_t size = static_cast<size_t>(it.Bound) + 1;
  try {
    it.NodeMatrix.Reset(it.Bound);
  } catch (const std::bad_alloc&) {
    RaiseFault(kFaultOutOfMemory);
  }
  Allocate(it.NodeNumber, size);
  Allocate(it.NodeImbalance, size);
  Allocate(it.NodeCorrection, size);
  Allocate(it.PivotOrder, size);
  Allocate(it.RowScale, size);
  Allocate(it.CorrectionSign, size);
}

void NumberNodes(Run& run) {
  IterationState& it = run.iter;
  const ElementTable& table = run.net.Elements;
  const int16_t rows = run.net.Values.RowCount;
  int16_t j = 1;
  for (int16_t e = 1; e <= rows; ++e) {
    if (j > it.Bound) RaiseFault(kFaultSubscript);
    const float node = table.At(e, 1);
    it.NodeNumber[static_cast<size_t>(j)] = node;
    if (e < rows && node != table.At(e + 1, 1)) ++j;
  }
  it.NodeCount = j;
}

void FindRowUnknowns(Run& run) {
  IterationState& it = run.iter;
  const ElementTable& table = run.net.Elements;
  const int16_t rows = run.net.Values.RowCount;
  const size_t size = static_cast<size_t>(rows) + 1;
  Allocate(it.BuildOwnUnknown, size);
  Allocate(it.BuildFarUnknown, size);
  Allocate(it.UpdateOwnUnknown, size);
  Allocate(it.UpdateFarUnknown, size);
  Allocate(it.HeadDifferenceReplaced, size);
  const UnknownIndex index(it);
  // The equation build's searches resume where the previous row's stopped: the own node from
  // the previous own column, the far node from the previous far column of the same node. A far
  // node that is not found (a boundary node) leaves the far search where it was.
  int16_t own_from = 1, far_from = 1;
  for (int16_t e = 1; e <= rows; ++e) {
    const float own = table.At(e, 1), far = table.At(e, 2);
    const int16_t own_j = index.Search(own_from, own);
    if (own_j != 0) own_from = own_j;
    const int16_t far_j = index.Search(far_from, far);
    if (far_j != 0) far_from = far_j;
    it.BuildOwnUnknown[static_cast<size_t>(e)] = own_j;
    it.BuildFarUnknown[static_cast<size_t>(e)] = far_j;
    it.UpdateOwnUnknown[static_cast<size_t>(e)] = index.Search(1, own);
    it.UpdateFarUnknown[static_cast<size_t>(e)] = index.Search(1, far);
    if (e < rows && own != table.At(e + 1, 1)) far_from = 1;
  }
}

}  // namespace vork
