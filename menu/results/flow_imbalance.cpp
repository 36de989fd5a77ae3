// The flow balance of every node, from the node list of the results file.
#include "menu/results/flow_imbalance.h"

#include <cmath>
#include <map>

namespace vork::menu {
namespace {

bool IsSupply(const ResultsHeader& header, float node) {
  for (float supply : header.supply_nodes) {
    if (supply != 0 && supply == node) return true;
  }
  return false;
}

}  // namespace

FlowImbalance LargestFlowImbalance(const ResultsFile& results) {
  const ResultsHeader& h = results.header;
  const bool design = h.calc_mode == 1;
  // Flow leaving each node less the flow arriving, in double.
  std::map<int, double> leaving;
  for (const NodeLine& line : results.nodes) {
    if (design && line.other == h.design_node) {
      leaving[static_cast<int>(std::lround(h.design_node))] -= line.flow;
    }
    // A supply's inflow stands as its outflow; the calculation leaves it free.
    if (IsSupply(h, line.own)) continue;
    leaving[static_cast<int>(std::lround(line.own))] +=
        static_cast<double>(line.flow) + line.discharge + line.outflow;
  }
  if (design) {
    for (const SprinklerLine& s : results.sprinklers) {
      if (s.node == h.design_node) leaving[static_cast<int>(std::lround(s.node))] += s.discharge;
    }
  }
  FlowImbalance largest;
  for (const auto& [node, sum] : leaving) {
    if (largest.node == 0 || std::fabs(sum) > std::fabs(largest.gpm)) largest = {node, -sum};
  }
  return largest;
}

}  // namespace vork::menu
