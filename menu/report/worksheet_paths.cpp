// Walking the network against its flow for the worksheets.
#include "menu/report/worksheet_paths.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "menu/project/pipe_law.h"

namespace vork::menu {
namespace {

int Whole(float value) { return static_cast<int>(std::lround(value)); }

bool IsSource(const ResultsHeader& header, int node) {
  for (const float supply : header.supply_nodes) {
    if (supply != 0 && Whole(supply) == node) return true;
  }
  return false;
}

double TotalHead(const NodeResult& node) {
  return node.pressure + static_cast<double>(node.elevation) * kPsiPerFoot;
}

class Walker {
 public:
  Walker(const ResultsHeader& header, const std::map<int, NodeResult>& nodes,
         const std::vector<PipeResult>& elements)
      : header_(header), nodes_(nodes), elements_(elements) {
    for (size_t i = 0; i < elements_.size(); ++i) {
      at_[elements_[i].from].push_back(i);
      at_[elements_[i].to].push_back(i);
    }
    shown_.assign(elements_.size(), false);
  }

  std::vector<WorksheetPath> Paths(int start) {
    std::vector<WorksheetPath> paths;
    if (nodes_.count(start) != 0) paths.push_back(Walk(start, WorksheetPath::Kind::kDesign));
    // Each remaining branch from the node of lowest total head not yet walked: its far end.
    // The nodes are ranked once, by total head and then number; walks only ever add to the
    // nodes walked, so the next far end is the first of the ranking not walked yet.
    std::vector<std::pair<double, int>> ranking;
    for (const auto& [number, node] : nodes_) {
      if (IsSource(header_, number)) continue;
      if (TotalHead(node) < std::numeric_limits<double>::infinity()) {
        ranking.emplace_back(TotalHead(node), number);
      }
    }
    std::sort(ranking.begin(), ranking.end());
    for (const auto& [head, far] : ranking) {
      if (visited_.count(far) != 0) continue;
      WorksheetPath path = Walk(far, WorksheetPath::Kind::kBranch);
      if (!path.steps.empty()) paths.push_back(std::move(path));
    }
    // Elements between nodes walked already close loops: each from its lower end.
    for (size_t i = 0; i < elements_.size(); ++i) {
      if (shown_[i]) continue;
      const PipeResult& e = elements_[i];
      WorksheetPath path;
      path.kind = WorksheetPath::Kind::kLoop;
      path.steps.push_back(Step(i, e.to, 0));
      Finish(path, e.from);
      paths.push_back(std::move(path));
    }
    return paths;
  }

 private:
  // From `start` against the flow, always up the element that brings the most water, until a
  // source, a node of an earlier walk or a node that no water reaches.
  WorksheetPath Walk(int start, WorksheetPath::Kind kind) {
    WorksheetPath path;
    path.kind = kind;
    int node = start;
    double previous_flow = 0;
    std::unordered_set<int> here;
    for (;;) {
      here.insert(node);
      const bool joined = node != start && visited_.count(node) != 0;
      visited_.insert(node);
      if (joined || IsSource(header_, node)) break;
      size_t best = elements_.size();
      for (const size_t i : ElementsAt(node)) {
        const PipeResult& e = elements_[i];
        const int other = e.from == node ? e.to : e.from;
        // Up the flow: into this node, or still water, never back along this walk.
        if (shown_[i] || here.count(other) != 0) continue;
        if (e.to != node && e.flow != 0) continue;
        if (best == elements_.size() || e.flow > elements_[best].flow) best = i;
      }
      if (best == elements_.size()) break;
      const PipeResult& e = elements_[best];
      const int other = e.from == node ? e.to : e.from;
      WorksheetStep step = Step(best, node, path.steps.empty() ? -1.0 : previous_flow);
      previous_flow = step.flow;
      path.steps.push_back(step);
      node = other;
    }
    Finish(path, node);
    return path;
  }

  // The element walked from `from`; q is the flow joining at `from`: what the element carries
  // beyond the step before, or at the first step the node's own demand (previous_flow < 0).
  WorksheetStep Step(size_t index, int from, double previous_flow) {
    shown_[index] = true;
    const PipeResult& e = elements_[index];
    const NodeResult& a = nodes_.at(from);
    const int to = e.from == from ? e.to : e.from;
    const NodeResult& b = nodes_.at(to);
    WorksheetStep s;
    s.element = e;
    s.from = from;
    s.to = to;
    s.k_factor = a.k_factor;
    s.flow = e.flow;
    s.added_flow =
        previous_flow < 0 ? static_cast<double>(a.sprinkler) + a.outflow : s.flow - previous_flow;
    s.start_pressure = a.pressure;
    s.elevation = (static_cast<double>(a.elevation) - b.elevation) * kPsiPerFoot;
    const bool against = e.to == from;  // the flow arrives at the walk's start
    double loss = 0;
    if (e.kind == ElementKind::kPipe || e.kind == ElementKind::kSupplyCurve) {
      // The calculation's own length and C-factor: the results' line keeps both.
      loss = e.calculation_length > 0 ? HeldFrictionLoss(e.flow, e.calculation_c_factor, e.diameter,
                                                         e.calculation_length)
                                      : 0.0;
      s.friction = against ? loss : -loss;
      if (e.equivalent_length > 0) s.loss_per_foot = loss / e.equivalent_length;
    } else {
      // A pump's boost or a meter's loss is what the calculated heads across it hold.
      s.friction = TotalHead(b) - TotalHead(a);
    }
    return s;
  }

  void Finish(WorksheetPath& path, int end) {
    path.end = end;
    path.end_pressure = nodes_.at(end).pressure;
    path.at_source = IsSource(header_, end);
  }

  const ResultsHeader& header_;
  const std::map<int, NodeResult>& nodes_;
  const std::vector<PipeResult>& elements_;
  const std::vector<size_t>& ElementsAt(int node) const {
    static const std::vector<size_t> kNone;
    const auto found = at_.find(node);
    return found != at_.end() ? found->second : kNone;
  }

  std::unordered_map<int, std::vector<size_t>> at_;  // the elements at each node
  std::unordered_set<int> visited_;
  std::vector<bool> shown_;  // by element
};

}  // namespace

double WorksheetPath::Balance() const {
  if (steps.empty()) return 0;
  const WorksheetStep& s = steps.back();
  return s.start_pressure + s.elevation + s.friction - end_pressure;
}

int DesignSprinklerOf(const ResultsFile& results, const std::map<int, float>& needed) {
  if (results.header.calc_mode == 1) return Whole(results.header.design_node);
  int chosen = 0;
  double least = std::numeric_limits<double>::infinity();
  for (const SprinklerLine& s : results.sprinklers) {
    const auto need = needed.find(Whole(s.node));
    const double over =
        need == needed.end() ? s.pressure : static_cast<double>(s.pressure) - need->second;
    if (over < least) least = over, chosen = Whole(s.node);
  }
  if (chosen != 0) return chosen;
  for (const auto& [number, node] : NodeResults(results)) {
    if (TotalHead(node) < least) least = TotalHead(node), chosen = number;
  }
  return chosen;
}

std::vector<WorksheetPath> WorksheetPaths(const ResultsFile& results, const Project& project,
                                          int start) {
  return WorksheetPaths(results.header, NodeResults(results, &project),
                        PipeResults(results, project), start);
}

std::vector<WorksheetPath> WorksheetPaths(const ResultsHeader& header,
                                          const std::map<int, NodeResult>& nodes,
                                          const std::vector<PipeResult>& elements, int start) {
  return Walker(header, nodes, elements).Paths(start);
}

}  // namespace vork::menu
