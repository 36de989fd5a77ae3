// Reading the node and element tables out of the node list, the element-detail list and the
// sprinkler list of a results file.
#include "results_tables.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "project.h"

namespace vork::menu {
namespace {

constexpr float kPumpCodeFirst = 90;  // value 17 of a device line is minus its type code

int Whole(float value) { return static_cast<int>(std::lround(value)); }

bool IsSupply(const ResultsHeader& header, float node) {
  for (float supply : header.supply_nodes) {
    if (supply != 0 && supply == node) return true;
  }
  return false;
}

}  // namespace

std::map<int, NodeResult> NodeResults(const ResultsFile& results) {
  std::map<int, NodeResult> nodes;
  for (size_t i = 0; i < results.nodes.size(); ++i) {
    const NodeLine& line = results.nodes[i];
    const int number = Whole(line.own);
    NodeResult& node = nodes[number];
    node.number = number;
    node.elevation = results.details[i][3];
    node.pressure = line.pressure;
    node.sprinkler += line.discharge;
    if (!IsSupply(results.header, line.own)) node.outflow += line.outflow;
    if (IsSupply(results.header, line.own)) node.role = "SUPPLY";
  }
  // Nodes of given head stand only at the far end of element lines.
  for (const DetailLine& line : results.details) {
    const int number = Whole(line[11]);
    if (nodes.count(number) != 0) continue;
    NodeResult& node = nodes[number];
    node.number = number;
    node.elevation = line[13];
    node.pressure = line[15];
    if (IsSupply(results.header, line[11])) {
      node.role = "SUPPLY";
    } else if (results.header.calc_mode == 1 && line[11] == results.header.design_node) {
      node.role = "DESIGN";
      node.sprinkler = line[14];
    }
  }
  for (const SprinklerLine& s : results.sprinklers) {
    const auto found = nodes.find(Whole(s.node));
    if (found != nodes.end()) found->second.k_factor = s.k_factor;
  }
  return nodes;
}

std::vector<ElementResult> ElementResults(const ResultsFile& results) {
  const std::map<int, NodeResult> nodes = NodeResults(results);
  std::vector<ElementResult> elements;
  std::set<int> shown;
  for (size_t i = 0; i < results.details.size(); ++i) {
    const DetailLine& d = results.details[i];
    ElementResult e;
    e.number = Whole(d[6]);
    if (!shown.insert(e.number).second) continue;
    const float flow = results.nodes[i].flow;  // away from this line's own node
    e.from = Whole(d[1]);
    e.to = Whole(d[11]);
    if (flow < 0) std::swap(e.from, e.to);
    e.flow = std::fabs(flow);
    if (d[17] < 0) {
      e.kind = -d[17] >= kPumpCodeFirst ? ElementResultKind::kPump : ElementResultKind::kMeter;
    } else {
      e.diameter = d[7];
      e.length = d[16];
      e.c_factor = d[17];
      e.velocity = std::fabs(d[18]);
      e.loss_per_foot = d[9];
      e.friction_loss = d[19];
    }
    const NodeResult& from = nodes.at(e.from);
    const NodeResult& to = nodes.at(e.to);
    e.elevation_head = static_cast<float>(
        (static_cast<double>(to.elevation) - from.elevation) / kFeetPerPsi);
    e.pressure_from = from.pressure;
    e.pressure_to = to.pressure;
    elements.push_back(e);
  }
  std::stable_sort(elements.begin(), elements.end(),
                   [](const ElementResult& a, const ElementResult& b) { return a.number < b.number; });
  return elements;
}

}  // namespace vork::menu
