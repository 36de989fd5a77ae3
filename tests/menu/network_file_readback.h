// Test support for the menu program: reads a network file back through the calculation's own
// loader, and checks the ordering properties its iteration relies on.
#pragma once

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "menu/handoff/calculation_rows.h"
#include "network/element_table.h"
#include "network/load_network.h"
#include "network/network_file_layout.h"
#include "network/type_codes.h"

namespace vork::menu::testing {

struct LoadedNetwork {
  std::vector<ElementRow> rows;
  std::vector<float> values;  // by network_file::NetworkValue, the project name as 0
  int pump_rows = 0, meter_rows = 0;
  std::vector<std::vector<float>> pumps, meters;
};

// The network file as the calculation loads it for a network of `element_count` elements.
inline LoadedNetwork ReadNetworkFile(const std::string& bytes, int element_count) {
  using namespace network_file;
  NetworkModel model;
  CreateElementTable(model, static_cast<int16_t>(element_count));
  LoadNetwork(model, 0, bytes);
  const NetworkValues& v = model.Values;
  LoadedNetwork net;
  for (int r = 1; r <= v.RowCount; ++r) {
    ElementRow row{};
    for (int c = 0; c < kElementColumns; ++c) row[static_cast<size_t>(c)] = model.Elements.At(r, c);
    net.rows.push_back(row);
  }
  net.values.assign(kNetworkValues, 0.0f);
  const auto put = [&net](NetworkValue item, float value) {
    net.values[static_cast<size_t>(item)] = value;
  };
  put(kSupplyNode1, v.SupplyNode1);
  put(kDesignPressure, v.DesignPressure);
  put(kDefaultKFactor, v.DefaultKFactor);
  put(kSupplyNode2, v.SupplyNode2);
  put(kSupplyNode3, v.SupplyNode3);
  put(kCalcMode, v.CalcMode);
  put(kDesignNode, v.DesignNode);
  put(kDesignKFactor, v.DesignKFactor);
  put(kAverageImbalance, v.AverageImbalance);
  put(kAllowableImbalance, v.AllowableImbalance);
  put(kInflowEstimate, v.InflowEstimate);
  net.pump_rows = v.PumpRowCount;
  net.meter_rows = v.MeterRowCount;
  for (int p = 1; p <= net.pump_rows / 2; ++p) {
    const auto& items = model.Pumps[static_cast<size_t>(p)];
    net.pumps.emplace_back(items.begin() + 1, items.begin() + 1 + kPumpItems);
  }
  for (int m = 1; m <= net.meter_rows / 2; ++m) {
    const auto& items = model.Meters[static_cast<size_t>(m)];
    net.meters.emplace_back(items.begin() + 1, items.begin() + 1 + kMeterItems);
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
    const float own = rows[i][col::kOwnNode];
    if (i > 0 && rows[i - 1][col::kOwnNode] == own) continue;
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
    const bool far_listed = position.count(row[col::kFarNode]) != 0;
    if (!far_listed && boundary.count(row[col::kFarNode]) == 0)
      return row_text(i) + "far node unknown";
    if (i + 1 < rows.size() && rows[i + 1][col::kOwnNode] == row[col::kOwnNode]) {
      const ElementRow& next = rows[i + 1];
      const bool next_listed = position.count(next[col::kFarNode]) != 0;
      if (!far_listed && next_listed) return row_text(i) + "boundary row before a list row";
      if (far_listed && next_listed &&
          position[next[col::kFarNode]] < position[row[col::kFarNode]]) {
        return row_text(i) + "far nodes out of list order";
      }
    }
    if (row[col::kKFactor] != 0 && ++sprinklers[row[col::kOwnNode]] > 1)
      return row_text(i) + "second sprinkler row";
    if (row[col::kOutflow] != 0 && ++outflows[row[col::kOwnNode]] > 1)
      return row_text(i) + "second outflow row";
    // Each element stands once from each end, except at a node of given head.
    int mirrors = 0;
    for (const ElementRow& other : rows) {
      mirrors += other[col::kElementNumber] == row[col::kElementNumber] &&
                 other[col::kOwnNode] == row[col::kFarNode] &&
                 other[col::kFarNode] == row[col::kOwnNode];
    }
    if (mirrors != (far_listed ? 1 : 0)) return row_text(i) + "element not seen from both ends";
    // Start heads agree between a node's own rows and the rows that name it.
    for (const ElementRow& other : rows) {
      if (other[col::kOwnNode] == row[col::kFarNode] && other[col::kOwnHead] != row[col::kFarHead])
        return row_text(i) + "far head disagrees";
    }
    const float type = row[col::kTypeCode];
    if (IsMeterCode(std::floor(type)) && row[col::kOwnNode] < row[col::kFarNode]) {
      if (i == 0 || rows[i - 1][col::kOwnNode] != row[col::kOwnNode] ||
          IsDeviceCode(rows[i - 1][col::kTypeCode])) {
        return row_text(i) + "meter without its lead pipe before it";
      }
      if (i + 1 >= rows.size() || rows[i + 1][col::kOwnNode] != row[col::kFarNode] ||
          rows[i + 1][col::kFarNode] != row[col::kOwnNode] || rows[i + 1][col::kTypeCode] != type) {
        return row_text(i) + "meter rows not side by side";
      }
    }
  }
  if (design_node_mode) {
    if (rows.empty() || rows.back()[col::kOwnNode] != supply) return "the supply's row is not last";
    if (rows.size() > 1 && rows[rows.size() - 2][col::kOwnNode] == supply)
      return "supply has two rows";
  }
  return {};
}

}  // namespace vork::menu::testing
