// Start estimates from the pipe-path distance to the nodes of known pressure.
#include "menu/handoff/start_estimates.h"

#include <algorithm>
#include <limits>
#include <queue>
#include <unordered_map>
#include <vector>

#include "menu/project/network_index.h"

namespace vork::menu {
namespace {

// A plain calculation starts the far end this fraction below the supply pressure; a
// design-node calculation starts the supply this fraction above the design pressure.
constexpr float kPlainFallOff = 0.35f;
constexpr float kDesignRise = 0.6f;
constexpr float kLowestEstimate = 1.0f;     // psi
constexpr float kHighestEstimate = 300.0f;  // psi
constexpr float kDeviceLength = 1.0f;       // ft counted across a pump or a meter

struct Reach {
  float distance = std::numeric_limits<float>::infinity();
  int source = 0;   // the node of known pressure the distance runs to
  float boost = 0;  // rated boost of the pumps passed from suction to discharge, psi
};

// Shortest pipe-path length from the nearest source node to every node.
std::unordered_map<int, Reach> Distances(const Project& project, const NetworkIndex& index,
                               const std::vector<int>& sources) {
  std::unordered_map<int, Reach> reach;
  reach.reserve(project.nodes.size());
  using Item = std::pair<float, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> queue;
  for (int source : sources) {
    reach[source] = {0.0f, source};
    queue.push({0.0f, source});
  }
  while (!queue.empty()) {
    const auto [distance, node] = queue.top();
    queue.pop();
    if (distance > reach[node].distance) continue;
    for (int e : index.ElementsAt(node)) {
      const ProjectElement& element = project.elements[e];
      const int far = element.from == node ? element.to : element.from;
      const float length =
          distance + (element.kind == ElementKind::kPipe ? element.length : kDeviceLength);
      if (length < reach[far].distance) {
        float boost = reach[node].boost;
        if (element.kind == ElementKind::kPump) {
          const float rated = project.pumps[static_cast<size_t>(element.device - 1)].rated_pressure;
          boost += element.from == node ? rated : -rated;
        }
        reach[far] = {length, reach[node].source, boost};
        queue.push({length, far});
      }
    }
  }
  return reach;
}

}  // namespace

std::map<int, float> PipePathLengths(const Project& project, const std::vector<int>& sources) {
  std::map<int, float> lengths;
  for (const auto& [node, r] : Distances(project, NetworkIndex(project), sources)) {
    if (r.distance != std::numeric_limits<float>::infinity()) lengths[node] = r.distance;
  }
  return lengths;
}

void AddMissingEstimates(const Project& project, const CalculationSetup& setup,
                         std::map<int, float>& estimates) {
  // A calculation after the first has an estimate for every node.
  if (std::all_of(project.nodes.begin(), project.nodes.end(),
                  [&](const ProjectNode& node) { return estimates.count(node.number) != 0; })) {
    return;
  }
  std::vector<int> sources;
  if (setup.kind == CalcKind::kPlain) {
    for (const Supply& supply : project.supplies) sources.push_back(supply.node);
  } else {
    sources.push_back(setup.design_node);
  }
  const NetworkIndex index(project);
  const std::unordered_map<int, Reach> reach = Distances(project, index, sources);
  float farthest = 0;
  for (const auto& [node, r] : reach) {
    if (r.distance != std::numeric_limits<float>::infinity()) {
      farthest = std::max(farthest, r.distance);
    }
  }
  for (const ProjectNode& node : project.nodes) {
    if (estimates.count(node.number) != 0) continue;
    const Reach& r = reach.at(node.number);
    const float share = farthest > 0 && r.distance != std::numeric_limits<float>::infinity()
                            ? r.distance / farthest
                            : 1.0f;
    const ProjectNode& source = *index.FindNode(r.source != 0 ? r.source : sources.front());
    const float lift = (source.elevation - node.elevation) / kFeetPerPsi;
    float estimate;
    if (setup.kind == CalcKind::kPlain) {
      const Supply& supply = *project.FindSupply(source.number);
      estimate = supply.pressure * (1.0f - kPlainFallOff * share) + lift + r.boost;
    } else {
      estimate = setup.design_pressure * (1.0f + kDesignRise * share) + lift;
    }
    estimates[node.number] = std::clamp(estimate, kLowestEstimate, kHighestEstimate);
  }
}

}  // namespace vork::menu
