// Sizing the node work arrays, numbering the nodes, and the row-to-unknown index.
#include "solver/node_numbering.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <new>
#include <span>
#include <vector>

#include "common/conversions.h"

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

// The unknowns by node number: each number's unknowns in ascending order, found through a hash
// of the number's bits, so that "the first unknown from `from` on whose node number is `node`"
// is one look-up and, for a number whose rows come in more than one group, a binary search
// among that number's unknowns. Numbers compare as reals: 0 and -0 are one node, and a NaN
// matches no node, so none is stored and none is looked up.
class UnknownIndex {
 public:
  explicit UnknownIndex(const IterationState& it) {
    const int16_t count = it.NodeCount;
    // At most half the slots filled; a float's low mantissa bits are mostly zero, so a slot is
    // picked by the high bits of a Fibonacci hash.
    int slot_bits = 4;
    while ((std::size_t{1} << slot_bits) <
           2 * static_cast<std::size_t>(std::max<int16_t>(count, 0))) {
      ++slot_bits;
    }
    shift_ = 64 - slot_bits;
    mask_ = (std::size_t{1} << slot_bits) - 1;
    slots_.assign(mask_ + 1, Slot{kNoKey, 0});
    std::vector<int32_t> number_of(static_cast<std::size_t>(std::max<int16_t>(count, 0)) + 1, -1);
    std::vector<int32_t> sizes;
    for (int16_t j = 1; j <= count; ++j) {
      const float node = it.NodeNumber[static_cast<std::size_t>(j)];
      if (std::isnan(node)) continue;
      Slot& slot = slots_[SlotOf(KeyOf(node))];
      if (slot.key == kNoKey) {
        slot = Slot{KeyOf(node), static_cast<int32_t>(sizes.size())};
        sizes.push_back(0);
      }
      number_of[static_cast<std::size_t>(j)] = slot.number;
      ++sizes[static_cast<std::size_t>(slot.number)];
    }
    first_.assign(sizes.size() + 1, 0);
    for (std::size_t n = 0; n < sizes.size(); ++n) first_[n + 1] = first_[n] + sizes[n];
    unknowns_.resize(static_cast<std::size_t>(first_.back()));
    std::vector<int32_t> next(first_.begin(), first_.end() - 1);
    for (int16_t j = 1; j <= count; ++j) {
      const int32_t number = number_of[static_cast<std::size_t>(j)];
      if (number < 0) continue;
      unknowns_[static_cast<std::size_t>(next[static_cast<std::size_t>(number)]++)] = j;
    }
  }

  // The unknowns whose node number is `node`, in ascending order; none for a NaN or a number
  // no unknown has (a boundary node).
  std::span<const int16_t> UnknownsOf(float node) const {
    if (std::isnan(node)) return {};
    const Slot& slot = slots_[SlotOf(KeyOf(node))];
    if (slot.key == kNoKey) return {};
    const auto number = static_cast<std::size_t>(slot.number);
    return std::span<const int16_t>(unknowns_.data() + first_[number],
                                    static_cast<std::size_t>(first_[number + 1] - first_[number]));
  }

  // The first of `unknowns` from `from` on; 0 when there is none.
  static int16_t FirstFrom(std::span<const int16_t> unknowns, int16_t from) {
    const auto at = std::lower_bound(unknowns.begin(), unknowns.end(), from);
    return at != unknowns.end() ? *at : 0;
  }

 private:
  struct Slot {
    uint32_t key;
    int32_t number;  // which of the numbers met, in the order of their first unknown
  };
  static constexpr uint32_t kNoKey = 0xFFFFFFFFu;  // a NaN's bits: never a stored number's

  static uint32_t KeyOf(float node) { return node == 0.0f ? 0u : std::bit_cast<uint32_t>(node); }

  // The slot holding `key`, or the empty slot where it would go (open addressing, linear probes).
  std::size_t SlotOf(uint32_t key) const {
    std::size_t at = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
    while (slots_[at].key != key && slots_[at].key != kNoKey) at = (at + 1) & mask_;
    return at;
  }

  std::vector<Slot> slots_;
  int shift_ = 0;
  std::size_t mask_ = 0;
  std::vector<int32_t> first_;     // each number's first place in unknowns_, and the end
  std::vector<int16_t> unknowns_;  // the unknowns, number by number, each number's ascending
};

}  // namespace

void SizeNodeArrays(const NetworkModel& net, IterationState& it) {
  const ElementTable& table = net.Elements;
  int groups = 1;
  for (int e = 1; e <= net.Values.RowCount; ++e) {
    if (table.At(e, col::kOwnNode) != table.At(e + 1, col::kOwnNode)) ++groups;
  }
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

void NumberNodes(const NetworkModel& net, IterationState& it) {
  const ElementTable& table = net.Elements;
  const int16_t rows = net.Values.RowCount;
  int16_t j = 1;
  for (int16_t e = 1; e <= rows; ++e) {
    if (j > it.Bound) RaiseFault(kFaultSubscript);
    const float node = table.At(e, col::kOwnNode);
    it.NodeNumber[static_cast<size_t>(j)] = node;
    if (e < rows && node != table.At(e + 1, col::kOwnNode)) ++j;
  }
  it.NodeCount = j;
}

void FindRowUnknowns(const NetworkModel& net, IterationState& it) {
  const ElementTable& table = net.Elements;
  const int16_t rows = net.Values.RowCount;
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
    const float own = table.At(e, col::kOwnNode), far = table.At(e, col::kFarNode);
    const std::span<const int16_t> own_unknowns = index.UnknownsOf(own);
    const std::span<const int16_t> far_unknowns = index.UnknownsOf(far);
    const int16_t own_j = UnknownIndex::FirstFrom(own_unknowns, own_from);
    if (own_j != 0) own_from = own_j;
    const int16_t far_j = UnknownIndex::FirstFrom(far_unknowns, far_from);
    if (far_j != 0) far_from = far_j;
    it.BuildOwnUnknown[static_cast<size_t>(e)] = own_j;
    it.BuildFarUnknown[static_cast<size_t>(e)] = far_j;
    it.UpdateOwnUnknown[static_cast<size_t>(e)] = own_unknowns.empty() ? 0 : own_unknowns.front();
    it.UpdateFarUnknown[static_cast<size_t>(e)] = far_unknowns.empty() ? 0 : far_unknowns.front();
    if (e < rows && own != table.At(e + 1, col::kOwnNode)) far_from = 1;
  }
}

}  // namespace vork
