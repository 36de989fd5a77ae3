// Walking the network against its flow for the worksheets.
#include "menu/report/worksheet_paths.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <tuple>
#include <unordered_map>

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

// The walks go by the nodes' places in the node table and the elements' in the element table:
// a 10,000-node network's worksheets take some 20,000 steps, each looking up both its ends.
class Walker {
 public:
  Walker(const ResultsHeader& header, const std::map<int, NodeResult>& nodes,
         const std::vector<PipeResult>& elements)
      : header_(header), elements_(elements) {
    place_.reserve(nodes.size());
    for (const auto& [number, node] : nodes) {
      place_.emplace(number, nodes_.size());
      nodes_.push_back(&node);
      numbers_.push_back(number);
    }
    at_.resize(nodes_.size());
    ends_.reserve(elements_.size());
    for (size_t i = 0; i < elements_.size(); ++i) {
      // Both ends of every element stand in the node table, which the same results made.
      const size_t from = PlaceOf(elements_[i].from), to = PlaceOf(elements_[i].to);
      ends_.push_back({from, to});
      at_[from].push_back(i);
      at_[to].push_back(i);
    }
    shown_.assign(elements_.size(), false);
    visited_.assign(nodes_.size(), false);
    walk_of_.assign(nodes_.size(), 0);
  }

  std::vector<WorksheetPath> Paths(int start) {
    std::vector<WorksheetPath> paths;
    if (const auto found = place_.find(start); found != place_.end()) {
      paths.push_back(Walk(found->second, WorksheetPath::Kind::kDesign));
    }
    // Each remaining branch from the node of lowest total head not yet walked: its far end.
    // The nodes are ranked once, by total head and then number; walks only ever add to the
    // nodes walked, so the next far end is the first of the ranking not walked yet.
    std::vector<std::tuple<double, int, size_t>> ranking;
    for (size_t place = 0; place < nodes_.size(); ++place) {
      if (IsSource(header_, numbers_[place])) continue;
      const double head = TotalHead(*nodes_[place]);
      if (head < std::numeric_limits<double>::infinity()) {
        ranking.emplace_back(head, numbers_[place], place);
      }
    }
    std::sort(ranking.begin(), ranking.end());
    for (const auto& [head, far, place] : ranking) {
      if (visited_[place]) continue;
      WorksheetPath path = Walk(place, WorksheetPath::Kind::kBranch);
      if (!path.steps.empty()) paths.push_back(std::move(path));
    }
    // Elements between nodes walked already close loops: each from its lower end.
    for (size_t i = 0; i < elements_.size(); ++i) {
      if (shown_[i]) continue;
      WorksheetPath path;
      path.kind = WorksheetPath::Kind::kLoop;
      path.steps.push_back(Step(i, ends_[i].to, 0));
      Finish(path, ends_[i].from);
      paths.push_back(std::move(path));
    }
    return paths;
  }

 private:
  struct Ends {
    size_t from, to;  // places of the element's ends, in the direction of the flow
  };

  size_t PlaceOf(int number) const {
    const auto found = place_.find(number);
    if (found == place_.end()) throw std::out_of_range("an element's node is not in the table");
    return found->second;
  }

  // From `start` against the flow, always up the element that brings the most water, until a
  // source, a node of an earlier walk or a node that no water reaches.
  WorksheetPath Walk(size_t start, WorksheetPath::Kind kind) {
    WorksheetPath path;
    path.kind = kind;
    size_t node = start;
    double previous_flow = 0;
    const int walk = ++walks_;  // the nodes of this walk are marked with its number
    for (;;) {
      walk_of_[node] = walk;
      const bool joined = node != start && visited_[node];
      visited_[node] = true;
      if (joined || IsSource(header_, numbers_[node])) break;
      size_t best = elements_.size();
      for (const size_t i : at_[node]) {
        const PipeResult& e = elements_[i];
        const size_t other = ends_[i].from == node ? ends_[i].to : ends_[i].from;
        // Up the flow: into this node, or still water, never back along this walk.
        if (shown_[i] || walk_of_[other] == walk) continue;
        if (ends_[i].to != node && e.flow != 0) continue;
        if (best == elements_.size() || e.flow > elements_[best].flow) best = i;
      }
      if (best == elements_.size()) break;
      const size_t other = ends_[best].from == node ? ends_[best].to : ends_[best].from;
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
  WorksheetStep Step(size_t index, size_t from, double previous_flow) {
    shown_[index] = true;
    const PipeResult& e = elements_[index];
    const NodeResult& a = *nodes_[from];
    const size_t to = ends_[index].from == from ? ends_[index].to : ends_[index].from;
    const NodeResult& b = *nodes_[to];
    WorksheetStep s;
    s.element = e;
    s.from = numbers_[from];
    s.to = numbers_[to];
    s.k_factor = a.k_factor;
    s.flow = e.flow;
    s.added_flow =
        previous_flow < 0 ? static_cast<double>(a.sprinkler) + a.outflow : s.flow - previous_flow;
    s.start_pressure = a.pressure;
    s.elevation = (static_cast<double>(a.elevation) - b.elevation) * kPsiPerFoot;
    const bool against = ends_[index].to == from;  // the flow arrives at the walk's start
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

  void Finish(WorksheetPath& path, size_t end) {
    path.end = numbers_[end];
    path.end_pressure = nodes_[end]->pressure;
    path.at_source = IsSource(header_, numbers_[end]);
  }

  const ResultsHeader& header_;
  const std::vector<PipeResult>& elements_;
  std::unordered_map<int, size_t> place_;  // of each node number in the table
  std::vector<const NodeResult*> nodes_;   // by place
  std::vector<int> numbers_;               // by place
  std::vector<std::vector<size_t>> at_;    // the elements at each node, by place
  std::vector<Ends> ends_;                 // by element
  std::vector<bool> shown_;                // by element
  std::vector<bool> visited_;              // by place
  std::vector<int> walk_of_;               // by place: the last walk that passed the node
  int walks_ = 0;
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
