// Test support for the menu program: reads a network file back item by item as the calculation
// loads it, and checks the ordering properties its iteration relies on.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "menu/handoff/calculation_rows.h"
#include "common/item_reader.h"
#include "network/element_table.h"

namespace vork::menu::testing {

struct LoadedNetwork {
  std::vector<ElementRow> rows;
  std::vector<float> values;  // the 12 network values, the text item as 0
  int pump_rows = 0, meter_rows = 0;
  std::vector<std::vector<float>> pumps, meters;
};

// Rows of 15 values until a first value of 999, the network values, then the device data of
// half the pump rows and half the meter rows.
inline LoadedNetwork ReadNetworkFile(const std::string& bytes, int element_count) {
  ItemReader items(bytes);
  LoadedNetwork net;
  for (int r = 1; r <= 2 * element_count; ++r) {
    ElementRow row{};
    row[0] = items.ReadReal();
    if (row[0] == kEndMarker) break;
    for (int c = 1; c < 15; ++c) row[c] = items.ReadReal();
    const int t = static_cast<int>(row[14]);
    net.pump_rows += t >= 90 && t <= 94;
    net.meter_rows += t >= 80 && t <= 84;
    net.rows.push_back(row);
  }
  for (int i = 1; i <= 12; ++i) {
    if (i == 6) {
      items.ReadText();
      net.values.push_back(0);
    } else {
      net.values.push_back(items.ReadReal());
    }
  }
  for (int p = 0; p < net.pump_rows / 2; ++p) {
    net.pumps.emplace_back();
    for (int j = 0; j < 9; ++j) net.pumps.back().push_back(items.ReadReal());
  }
  for (int m = 0; m < net.meter_rows / 2; ++m) {
    net.meters.emplace_back();
    for (int j = 0; j < 3; ++j) net.meters.back().push_back(items.ReadReal());
  }
  return net;
}

// The first broken property of the loaded rows, or an empty text. `boundary` are the nodes of
// given head; in a design-node calculation `supply` is the node whose single row must be last.
inline std::string FirstBrokenProperty(const LoadedNetwork& net, const std::set<float>& boundary,
                                       bool design_node_mode, float supply) {
  const auto& rows = net.rows;
  const auto row_text = [](size_t i) { return "row " + std::to_string(i + 1) + ": "; };
  // Grouped by own node; the node list in order of first rows.
  std::vector<float> list;
  std::map<float, int> position;
  for (size_t i = 0; i < rows.size(); ++i) {
    const float own = rows[i][1];
    if (i > 0 && rows[i - 1][1] == own) continue;
    if (position.count(own) != 0) return row_text(i) + "node " + std::to_string(own) + " split";
    position[own] = static_cast<int>(list.size());
    list.push_back(own);
  }
  for (float node : boundary) {
    if (position.count(node) != 0) return "boundary node " + std::to_string(node) + " has rows";
  }
  std::map<float, int> sprinklers, outflows;
  for (size_t i = 0; i < rows.size(); ++i) {
    const ElementRow& row = rows[i];
    const bool far_listed = position.count(row[2]) != 0;
    if (!far_listed && boundary.count(row[2]) == 0) return row_text(i) + "far node unknown";
    if (i + 1 < rows.size() && rows[i + 1][1] == row[1]) {
      const ElementRow& next = rows[i + 1];
      const bool next_listed = position.count(next[2]) != 0;
      if (!far_listed && next_listed) return row_text(i) + "boundary row before a list row";
      if (far_listed && next_listed && position[next[2]] < position[row[2]]) {
        return row_text(i) + "far nodes out of list order";
      }
    }
    if (row[3] != 0 && ++sprinklers[row[1]] > 1) return row_text(i) + "second sprinkler row";
    if (row[8] != 0 && ++outflows[row[1]] > 1) return row_text(i) + "second outflow row";
    // Each element stands once from each end, except at a node of given head.
    int mirrors = 0;
    for (const ElementRow& other : rows) {
      mirrors += other[0] == row[0] && other[1] == row[2] && other[2] == row[1];
    }
    if (mirrors != (far_listed ? 1 : 0)) return row_text(i) + "element not seen from both ends";
    // Start heads agree between a node's own rows and the rows that name it.
    for (const ElementRow& other : rows) {
      if (other[1] == row[2] && other[6] != row[9]) return row_text(i) + "far head disagrees";
    }
    const int type = static_cast<int>(row[14]);
    if (type >= 80 && type <= 84 && row[1] < row[2]) {
      if (i == 0 || rows[i - 1][1] != row[1] || rows[i - 1][14] >= 80) {
        return row_text(i) + "meter without its lead pipe before it";
      }
      if (i + 1 >= rows.size() || rows[i + 1][1] != row[2] || rows[i + 1][2] != row[1] ||
          rows[i + 1][14] != row[14]) {
        return row_text(i) + "meter rows not side by side";
      }
    }
  }
  if (design_node_mode) {
    if (rows.empty() || rows.back()[1] != supply) return "the supply's row is not last";
    if (rows.size() > 1 && rows[rows.size() - 2][1] == supply) return "supply has two rows";
  }
  return {};
}

}  // namespace vork::menu::testing
