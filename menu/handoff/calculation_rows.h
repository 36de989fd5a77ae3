// The network of one calculation as the calculation program takes it: the element rows in the
// order its iteration relies on, the network values, and the pump and meter data.
//
// Row order: rows grouped by their own node (column 1), the groups in the order below; within a
// group, rows to nodes of the list in list order, then rows to nodes of given head (supplies in
// a plain calculation, the design node in a design-node calculation); a meter's two rows next
// to each other, its lower-numbered end first, right after the pipe that leads into it; a node's
// sprinkler and its outflow on its first row only; in a design-node calculation the supply's
// single row last.
#pragma once

#include <array>
#include <map>
#include <vector>

#include "menu/handoff/calculation_setup.h"
#include "menu/project/project.h"
#include "network/element_columns.h"
#include "network/network_file_layout.h"

namespace vork::menu {

using ElementRow = std::array<float, col::kTypeCode + 1>;  // the element table's columns

// The order of the node groups, which is the order the calculation eliminates the nodes in:
// the stand-in's own, which makes little fill whatever the numbering (the engineer's numbering
// where it makes hardly more), or the engineer's numbering as it is (the calculation's tests and
// benchmarks take the generated networks so).
enum class NodeOrder { kLittleFill, kAsNumbered };

struct CalculationRows {
  std::vector<ElementRow> rows;
  // The order the rows were given: kLittleFill where the stand-in's own order was taken,
  // kAsNumbered where the engineer's numbering was kept.
  NodeOrder order = NodeOrder::kAsNumbered;
  int element_count = 0;  // N: the table holds 2N rows, at least one more than are used

  // Network values, in the order the network file gives them.
  std::array<float, 3> supply_nodes{};
  float design_pressure = 0;
  float default_k_factor = 0;
  int calc_mode = 2;  // 1 design-node calculation, 2 plain
  float design_node = 0;
  float design_k_factor = 0;
  float allowable_imbalance = 0;
  float inflow_estimate = 0;

  // Items 1 to 9 of each pump, 1 to 3 of each meter.
  std::vector<std::array<float, network_file::kPumpItems>> pump_data;
  std::vector<std::array<float, network_file::kMeterItems>> meter_data;

  // Elevation heads (psi) of the design node and of the three supplies.
  float design_elevation_head = 0;
  std::array<float, 3> supply_elevation_heads{};
};

// Builds the rows from the project, the calculation's set-up and a pressure estimate for every
// node. A network whose order the calculation cannot take is a MenuError saying why.
CalculationRows BuildCalculationRows(const Project& project, const CalculationSetup& setup,
                                     const std::map<int, float>& estimates, float inflow_estimate,
                                     NodeOrder order = NodeOrder::kLittleFill);

}  // namespace vork::menu
