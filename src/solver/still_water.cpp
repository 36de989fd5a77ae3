// Finding the dead-end parts of the network that draw no water, and settling their heads.
#include "solver/still_water.h"

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "network/type_codes.h"

namespace vork {
namespace {

bool IsMeterRow(const float* r) { return IsMeterCode(std::floor(r[col::kTypeCode])); }

// A row that may stand still: a pipe with a real conductance, not the pipe a meter hands its
// flow on from (the row just before a meter row), not an element from a node to itself.
bool PipeRowMayStandStill(const NetworkModel& net, int16_t e) {
  const ElementTable& table = net.Elements;
  const float* r = table.Row(e);
  if (!(r[col::kTypeCode] < kFirstDeviceCode)) return false;
  const float conductance = net.ElementCoef[static_cast<size_t>(e)];
  if (!(conductance > 0) || !std::isfinite(conductance)) return false;
  if (e < net.Values.RowCount && IsMeterRow(table.Row(e + 1))) return false;
  return r[col::kOwnNode] != r[col::kFarNode];
}

// Nothing at the node draws or brings water: no sprinkler, outflow or discharge on any row.
bool DrawsNoWater(const float* r) {
  return r[col::kKFactor] == 0 && r[col::kOutflow] == 0 && r[col::kDischarge] == 0;
}

}  // namespace

void FindStillWater(const NetworkModel& net, IterationState& it) {
  const ElementTable& table = net.Elements;
  const int16_t rows = net.Values.RowCount;
  const int16_t nodes = it.NodeCount;
  it.HasStillWater = false;
  it.StillRow.assign(static_cast<size_t>(rows) + 1, 0);
  it.StillNodeFirstRow.assign(static_cast<size_t>(rows) + 1, 0);
  it.StillHeadCopies.clear();
  if (!it.SettleStillWater || rows < 1 || nodes < 1) return;

  // Each node's rows must stand together and name their far nodes as the head update does;
  // a table that breaks this keeps the plain law everywhere.
  std::vector<int16_t> first_row(static_cast<size_t>(nodes) + 2, 0);
  std::vector<int16_t> row_count(static_cast<size_t>(nodes) + 1, 0);
  for (int16_t e = 1; e <= rows; ++e) {
    const size_t u = static_cast<size_t>(e);
    const int16_t own = it.BuildOwnUnknown[u];
    if (own == 0 || own != it.UpdateOwnUnknown[u] ||
        it.BuildFarUnknown[u] != it.UpdateFarUnknown[u]) {
      return;
    }
    if (row_count[static_cast<size_t>(own)]++ == 0) first_row[static_cast<size_t>(own)] = e;
  }
  // The rows that name each node as their far node.
  std::vector<int32_t> far_start(static_cast<size_t>(nodes) + 2, 0);
  for (int16_t e = 1; e <= rows; ++e)
    ++far_start[static_cast<size_t>(it.BuildFarUnknown[static_cast<size_t>(e)]) + 1];
  for (size_t j = 1; j < far_start.size(); ++j) far_start[j] += far_start[j - 1];
  std::vector<int16_t> far_rows(static_cast<size_t>(far_start.back()));
  {
    std::vector<int32_t> next(far_start.begin(), far_start.end() - 1);
    for (int16_t e = 1; e <= rows; ++e) {
      far_rows[static_cast<size_t>(
          next[static_cast<size_t>(it.BuildFarUnknown[static_cast<size_t>(e)])]++)] = e;
    }
  }
  auto rows_naming = [&](int16_t j) {
    return std::pair<const int16_t*, const int16_t*>(
        far_rows.data() + far_start[static_cast<size_t>(j)],
        far_rows.data() + far_start[static_cast<size_t>(j) + 1]);
  };

  // The supply of a design-node calculation carries the design-flow equation: never still.
  const int16_t kept = net.Values.CalcMode == 1 ? nodes : int16_t{0};
  std::vector<uint8_t> may_stand_still(static_cast<size_t>(nodes) + 1, 0);
  std::vector<int16_t> remaining(row_count);
  std::vector<int16_t> queue;
  for (int16_t j = 1; j <= nodes; ++j) {
    const size_t u = static_cast<size_t>(j);
    if (j == kept || row_count[u] == 0) continue;
    bool still = true;
    for (int16_t e = first_row[u]; still && e < first_row[u] + row_count[u]; ++e) {
      still = DrawsNoWater(table.Row(e)) && PipeRowMayStandStill(net, e);
    }
    may_stand_still[u] = still ? 1 : 0;
    if (still && remaining[u] == 1) queue.push_back(j);
  }

  // Leaves first: a still node's last element leads to its parent, which may become a leaf.
  std::vector<int16_t> parent_row(static_cast<size_t>(nodes) + 1, 0);
  std::vector<int16_t> order;
  std::vector<uint8_t>& still_row = it.StillRow;
  for (size_t next = 0; next < queue.size(); ++next) {
    const int16_t j = queue[next];
    const size_t u = static_cast<size_t>(j);
    if (parent_row[u] != 0 || remaining[u] != 1) continue;
    int16_t up = 0;
    for (int16_t e = first_row[u]; e < first_row[u] + row_count[u]; ++e) {
      if (!still_row[static_cast<size_t>(e)]) up = e;
    }
    const int16_t parent = it.BuildFarUnknown[static_cast<size_t>(up)];
    int16_t down = 0;  // the parent's row to this node; none when the parent has a given head
    if (parent != 0) {
      int found = 0;
      const auto [begin, end] = rows_naming(j);
      for (const int16_t* g = begin; g != end; ++g) {
        if (it.BuildOwnUnknown[static_cast<size_t>(*g)] == parent) {
          down = *g;
          ++found;
        }
      }
      if (found != 1 || !PipeRowMayStandStill(net, down)) continue;
    }
    parent_row[u] = up;
    still_row[static_cast<size_t>(up)] = 1;
    order.push_back(j);
    if (parent == 0) continue;
    still_row[static_cast<size_t>(down)] = 1;
    const size_t p = static_cast<size_t>(parent);
    if (--remaining[p] == 1 && may_stand_still[p]) queue.push_back(parent);
  }
  if (order.empty()) return;
  it.HasStillWater = true;

  // Heads are settled from the attachment outwards: the reverse of the order found.
  for (auto at = order.rbegin(); at != order.rend(); ++at) {
    const int16_t j = *at;
    const size_t u = static_cast<size_t>(j);
    it.StillNodeFirstRow[static_cast<size_t>(first_row[u])] = 1;
    const int16_t source = parent_row[u];
    for (int16_t e = first_row[u]; e < first_row[u] + row_count[u]; ++e) {
      it.StillHeadCopies.push_back({e, col::kOwnHead, source});
    }
    const auto [begin, end] = rows_naming(j);
    for (const int16_t* g = begin; g != end; ++g)
      it.StillHeadCopies.push_back({*g, col::kFarHead, source});
  }
}

void SettleStillHeads(ElementTable& table, const IterationState& it) {
  if (!it.HasStillWater) return;
  for (const IterationState::StillHeadCopy& copy : it.StillHeadCopies) {
    table.Row(copy.row)[copy.column] = table.Row(copy.source_row)[col::kFarHead];
  }
}

}  // namespace vork
