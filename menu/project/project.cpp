// Look-ups over a project and the straight pump characteristic.
#include "menu/project/project.h"

namespace vork::menu {

float Pump::Slope() const { return -rated_flow / (churn_pressure - rated_pressure); }

float Pump::FlowAtZeroBoost() const { return -Slope() * churn_pressure; }

const ProjectNode* Project::FindNode(int number) const {
  for (const auto& node : nodes) {
    if (node.number == number) return &node;
  }
  return nullptr;
}

const Supply* Project::FindSupply(int number) const {
  for (const auto& supply : supplies) {
    if (supply.node == number) return &supply;
  }
  return nullptr;
}

std::vector<int> Project::ElementsAt(int node) const {
  std::vector<int> found;
  for (int e = 0; e < static_cast<int>(elements.size()); ++e) {
    if (elements[e].from == node || elements[e].to == node) found.push_back(e);
  }
  return found;
}

}  // namespace vork::menu
