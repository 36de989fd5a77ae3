// How well the flows of a results file balance: at every node whose flows the calculation
// balances, the element flows leaving it plus its sprinkler discharge and outflow (and at the
// design node of a design-node calculation, the flow arriving less the design sprinkler's).
#pragma once

#include "menu/results/results_reader.h"

namespace vork::menu {

struct FlowImbalance {
  int node = 0;    // 0 when no node is balanced
  double gpm = 0;  // flow arriving short of (below 0) or beyond (above 0) the flow leaving
};

// The node of the largest imbalance in magnitude, the first of equal ones in node order.
FlowImbalance LargestFlowImbalance(const ResultsFile& results);

}  // namespace vork::menu
