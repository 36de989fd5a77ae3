// Joining the element-detail list of the results to the project's elements.
#include "menu/results/pipe_results.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "network/type_codes.h"

namespace vork::menu {
namespace {

int Whole(float value) { return static_cast<int>(std::lround(value)); }

}  // namespace

const char* ElementKindName(ElementKind kind) {
  switch (kind) {
    case ElementKind::kPipe: return "pipe";
    case ElementKind::kPump: return "pump";
    case ElementKind::kMeter: return "meter";
    case ElementKind::kSupplyCurve: return "supply-curve";
  }
  return "";
}

std::vector<PipeResult> PipeResults(const ResultsFile& results, const Project& project) {
  std::vector<PipeResult> pipes;
  std::set<int> shown;
  for (size_t i = 0; i < results.details.size(); ++i) {
    const DetailLine& d = results.details[i];
    PipeResult p;
    using namespace results_line;
    p.element = Whole(d[kElementNumber]);
    if (!shown.insert(p.element).second) continue;
    const float flow = results.nodes[i].flow;  // away from this line's own node
    p.from = Whole(d[kOwnNode]);
    p.to = Whole(d[kFarNode]);
    if (flow < 0) std::swap(p.from, p.to);
    p.flow = std::fabs(flow);
    if (d[kCFactor] < 0) {
      p.kind = -d[kCFactor] >= kFirstPumpCode ? ElementKind::kPump : ElementKind::kMeter;
      pipes.push_back(p);
      continue;
    }
    p.diameter = d[kDiameter];
    p.velocity = std::fabs(d[kVelocity]);
    p.friction_loss = d[kLoss];
    p.length = d[kLength];
    p.equivalent_length = d[kLength];
    p.c_factor = Whole(d[kCFactor]);
    p.calculation_length = d[kLength];
    p.calculation_c_factor = p.c_factor;
    if (p.element >= 1 && p.element <= static_cast<int>(project.elements.size())) {
      const ProjectElement& e = project.elements[static_cast<size_t>(p.element - 1)];
      if (e.kind == ElementKind::kSupplyCurve) p.kind = e.kind;
      if (e.kind == ElementKind::kPipe) {
        p.nominal = e.nominal;
        p.schedule = e.schedule;
        p.length = e.length;
        p.fittings_length = e.fittings_length;
        p.equivalent_length = e.equivalent_length;
        p.c_factor = e.c_factor;
      }
    }
    p.loss_per_foot = p.equivalent_length > 0
                          ? static_cast<float>(static_cast<double>(p.friction_loss) /
                                               p.equivalent_length)
                          : 0.0f;
    pipes.push_back(p);
  }
  std::sort(pipes.begin(), pipes.end(),
            [](const PipeResult& a, const PipeResult& b) { return a.element < b.element; });
  return pipes;
}

}  // namespace vork::menu
