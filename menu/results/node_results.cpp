// Reading the node table out of the node list, the element-detail list and the sprinkler list
// of a results file.
#include "menu/results/node_results.h"

#include <cmath>
#include <iterator>

#include "menu/project/project.h"
#include "menu/common/text.h"

namespace vork::menu {
namespace {

int Whole(float value) { return static_cast<int>(std::lround(value)); }

bool IsSupply(const ResultsHeader& header, float node) {
  for (float supply : header.supply_nodes) {
    if (supply != 0 && supply == node) return true;
  }
  return false;
}

}  // namespace

std::map<int, NodeResult> NodeResults(const ResultsFile& results, const Project* project) {
  std::map<int, NodeResult> nodes;
  // The lines come in node order (PutInNodeOrder), each node's together: the node of a line is
  // the last one's or goes at the end, which takes no search.
  auto last = nodes.end();
  for (size_t i = 0; i < results.nodes.size(); ++i) {
    const NodeLine& line = results.nodes[i];
    const int number = Whole(line.own);
    if (last == nodes.end() || last->first != number) {
      last = !nodes.empty() && std::prev(nodes.end())->first < number
                 ? nodes.emplace_hint(nodes.end(), number, NodeResult{})
                 : nodes.try_emplace(number).first;
    }
    NodeResult& node = last->second;
    node.number = number;
    node.elevation = results.details[i][results_line::kOwnElevation];
    node.pressure = line.pressure;
    node.sprinkler += line.discharge;
    if (!IsSupply(results.header, line.own)) node.outflow += line.outflow;
    if (IsSupply(results.header, line.own)) node.role = "SUPPLY";
  }
  // Nodes of given head stand only at the far end of element lines.
  for (const DetailLine& line : results.details) {
    using namespace results_line;
    const int number = Whole(line[kFarNode]);
    if (nodes.count(number) != 0) continue;
    NodeResult& node = nodes[number];
    node.number = number;
    node.elevation = line[kFarElevation];
    node.pressure = line[kFarPressure];
    if (IsSupply(results.header, line[kFarNode])) {
      node.role = "SUPPLY";
    } else if (results.header.calc_mode == 1 && line[kFarNode] == results.header.design_node) {
      node.role = "DESIGN";
      node.sprinkler = line[kFarFlow];
    }
  }
  for (const SprinklerLine& s : results.sprinklers) {
    const auto found = nodes.find(Whole(s.node));
    if (found != nodes.end()) found->second.k_factor = s.k_factor;
  }
  if (project == nullptr) return nodes;
  for (const Supply& supply : project->supplies) {
    if (supply.curve_of == 0) continue;
    if (const auto held = nodes.find(supply.node); held != nodes.end()) held->second.role = "TEST CURVE";
    if (const auto fed = nodes.find(supply.curve_of); fed != nodes.end()) fed->second.role = "SUPPLY";
  }
  return nodes;
}

std::string RoleName(const NodeResult& node) {
  std::string name = Lower(node.role);
  for (char& c : name) c = c == ' ' ? '-' : c;
  return name;
}

float ElevationHead(const NodeResult& from, const NodeResult& to) {
  return static_cast<float>((static_cast<double>(to.elevation) - from.elevation) / kFeetPerPsi);
}

}  // namespace vork::menu
