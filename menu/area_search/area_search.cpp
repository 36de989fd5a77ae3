// Calculating every place of the design area, on threads side by side, and choosing one.
#include "menu/area_search/area_search.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <exception>
#include <set>
#include <thread>
#include <unordered_map>

#include "menu/project/branch_lines.h"
#include "menu/handoff/calculation_in_memory.h"
#include "menu/handoff/calculation_rows.h"
#include "menu/handoff/calculation_setup.h"
#include "common/fault.h"
#include "menu/results/design_check.h"
#include "menu/project/design_requirements.h"
#include "menu/handoff/handoff_files.h"
#include "menu/common/menu_error.h"
#include "menu/results/results_reader.h"
#include "menu/handoff/start_estimates.h"
#include "menu/common/text.h"

namespace vork::menu {
namespace {

// Places whose demand lies this close are as demanding: the farther one is kept.
constexpr float kTiedWithin = 0.01f;  // psi
// A design-node calculation moves its design node to the sprinkler found short this often at
// most before it keeps what it has.
constexpr int kMostDesignNodeMoves = 6;
// The damping the places are calculated with: half of each Newton step taken.
constexpr float kSearchDamping = 2;
// A place starts near its answer and converges in some tens of iterations: one that has not
// in this many is calculated again from the project file's estimates at the project's own
// damping, which takes some more, and then given up.
constexpr int kMostPlaceIterations = 100;
constexpr int kMostFreshIterations = 200;
// Places in a chain, at most.
constexpr size_t kMostChainPlaces = 16;

std::string AreaText(const std::vector<int>& sprinklers) {
  return "THE DESIGN AREA AT NODES " + NodeRuns(sprinklers);
}

// What the search compares: the higher, the more demanding.
float Demand(const AreaCandidate& c, bool design_node) {
  return design_node ? c.source_pressure : -c.sprinkler_margin;
}

// One place's calculation on a thread's own copy of the project.
class PlaceCalculator {
 public:
  PlaceCalculator(const Project& project, const std::map<int, float>& lengths)
      : project_(project), own_damping_(project.calculation), lengths_(lengths) {
    // Each place starts near its answer, from the place before it: the lightest damping the
    // calculation takes closes the rest in a few steps. The chosen place is calculated again
    // as the project asks.
    project_.calculation.damping_factor = kSearchDamping;
    project_.calculation.min_damping_factor = kSearchDamping;
    for (size_t i = 0; i < project_.nodes.size(); ++i) {
      if (project_.nodes[i].k_factor != 0) sprinkler_places_.push_back(i);
      place_of_[project_.nodes[i].number] = i;
    }
  }

  // Calculates the place from `state`, which it leaves holding the estimates it ended with. A
  // place that does not converge from there is calculated again from `start` (the project
  // file's estimates) at the project's own damping; one that fails that too is marked failed,
  // and `state` is left at `start`.
  AreaCandidate Calculate(const DesignArea& area, ProjectFileState& state,
                          const ProjectFileState& start) {
    AreaCandidate c;
    try {
      c = CalculateFrom(area, state, kMostPlaceIterations);
    } catch (const PlaceFailure&) {
      const Calculation light = project_.calculation;
      project_.calculation.damping_factor = own_damping_.damping_factor;
      project_.calculation.min_damping_factor = own_damping_.min_damping_factor;
      state = start;
      try {
        c = CalculateFrom(area, state, kMostFreshIterations);
      } catch (const PlaceFailure& failure) {
        c = Unplaced(area);
        c.failure = failure.what;
        state = start;
      }
      project_.calculation = light;
    }
    last_ = c;
    return c;
  }

  // A new chain: its first place has no place before it.
  void StartChain() { last_ = {}; }

 private:
  struct PlaceFailure {
    std::string what;
  };

  AreaCandidate Unplaced(const DesignArea& area) const {
    AreaCandidate c;
    c.sprinklers = area.sprinklers;
    c.lines = static_cast<int>(area.lines.size());
    double length = 0;
    for (int node : area.sprinklers) length += lengths_.count(node) ? lengths_.at(node) : 0.0f;
    c.distance = length / static_cast<double>(area.sprinklers.size());
    return c;
  }

  // A design-node calculation starts with the design node where the place before had it among
  // its sprinklers (the places of a chain slide along the lines, so that is the sprinkler in
  // the same place of the area), else at the sprinkler of the lowest estimate.
  AreaCandidate CalculateFrom(const DesignArea& area, ProjectFileState& state,
                              int most_iterations) {
    AreaCandidate c = Unplaced(area);
    Open(area.sprinklers);
    const bool design_node = project_.calculation.kind == CalcKind::kDesignNode;
    int node = 0;
    if (design_node) {
      const auto at = std::find(last_.sprinklers.begin(), last_.sprinklers.end(),
                                last_.design_node);
      node = last_.failure.empty() && at != last_.sprinklers.end() &&
                     last_.sprinklers.size() == area.sprinklers.size()
                 ? area.sprinklers[static_cast<size_t>(at - last_.sprinklers.begin())]
                 : LowestSprinkler(area.sprinklers, state);
    }
    std::set<int> tried;
    for (int move = 0;; ++move) {
      tried.insert(node);
      if (design_node) SetDesignNode(node);
      TakeFigures(Run(state, c.iterations, most_iterations), c);
      c.design_node = node;
      // The sprinkler found short is the more demanding one: it becomes the design node, as
      // the demand-node check's recalculation would make it.
      if (!design_node || c.short_node == 0 || tried.count(c.short_node) != 0 ||
          move + 1 >= kMostDesignNodeMoves) {
        break;
      }
      node = c.short_node;
    }
    return c;
  }

  void Open(const std::vector<int>& sprinklers) {
    for (size_t i : sprinkler_places_) project_.nodes[i].open = false;
    for (int node : sprinklers) project_.nodes[place_of_.at(node)].open = true;
  }
  void SetDesignNode(int node) {
    Calculation& c = project_.calculation;
    c.design_node = node;
    c.design_k_factor = 0;
    c.design_node_chosen_by_user = false;
  }
  // The sprinkler of the lowest estimate less what it needs; of two as low, the one farther
  // from the supply along the pipes, then the higher-numbered.
  int LowestSprinkler(const std::vector<int>& sprinklers, const ProjectFileState& state) const {
    const DesignBasis& basis = project_.design;
    const auto key = [&](int n) {
      const ProjectNode& node = project_.nodes[place_of_.at(n)];
      const auto estimate = state.estimates.find(n);
      const float pressure = estimate != state.estimates.end() ? estimate->second : 0.0f;
      const float needed = RequirementOf(basis, node.k_factor, CoverageOf(basis, node)).pressure;
      const float length = lengths_.count(n) ? lengths_.at(n) : 0.0f;
      return std::make_tuple(-(pressure - needed), length, n);
    };
    int best = sprinklers.front();
    for (int node : sprinklers) {
      if (key(node) > key(best)) best = node;
    }
    return best;
  }

  DesignCheck Run(ProjectFileState& state, int& iterations, int most_iterations) {
    state.recalculated_design_node = 0;
    const CalculationSetup setup = SetUpCalculation(project_, state);
    AddMissingEstimates(project_, setup, state.estimates);
    const CalculationRows rows = BuildCalculationRows(project_, setup, state.estimates,
                                                      static_cast<float>(state.supply_flow));
    const CalculationInMemory run =
        CalculateInMemory(project_, setup, rows, ProjectFileText(project_, state),
                          ProjectPath(project_), most_iterations);
    iterations += run.iterations;
    if (!run.converged) throw PlaceFailure{run.failure};
    const ResultsFile results = ReadResultsFile(run.results_file, project_.name + ".OUT");
    state = ReadProjectFile(run.project_file, project_.name + ".VRK");
    return CheckDesign(project_, results, "");
  }

  Project project_;
  const Calculation own_damping_;  // the project's own damping factors
  AreaCandidate last_;             // the place calculated before, in its chain
  const std::map<int, float>& lengths_;
  std::vector<size_t> sprinkler_places_;
  std::unordered_map<int, size_t> place_of_;
};

int ThreadsFor(const AreaSearchOptions& options, size_t chains) {
  int threads = options.threads;
  if (threads <= 0) threads = static_cast<int>(std::thread::hardware_concurrency());
  threads = std::max(threads, 1);
  return static_cast<int>(std::min<size_t>(static_cast<size_t>(threads), std::max<size_t>(chains, 1)));
}

// The most demanding first; as demanding (within kTiedWithin of the most demanding) the
// farther from the supply; then the order the places were met.
void Rank(std::vector<AreaCandidate>& candidates, bool design_node) {
  std::stable_sort(candidates.begin(), candidates.end(),
                   [&](const AreaCandidate& a, const AreaCandidate& b) {
                     return Demand(a, design_node) > Demand(b, design_node);
                   });
  if (candidates.empty()) return;
  const float top = Demand(candidates.front(), design_node);
  size_t tied = 1;
  while (tied < candidates.size() && Demand(candidates[tied], design_node) >= top - kTiedWithin) {
    ++tied;
  }
  size_t farthest = 0;
  for (size_t i = 1; i < tied; ++i) {
    if (candidates[i].distance > candidates[farthest].distance) farthest = i;
  }
  std::rotate(candidates.begin(), candidates.begin() + static_cast<long>(farthest),
              candidates.begin() + static_cast<long>(farthest) + 1);
}

}  // namespace

void TakeFigures(const DesignCheck& check, AreaCandidate& c) {
  if (!check.supplies.empty()) {
    const SupplyDemand& d = check.supplies.front();
    c.source_flow = d.system_flow;
    c.source_pressure = d.required_pressure;
    c.safety_margin.reset();
    if (d.test && d.model != SupplyModel::kCurve) c.safety_margin = d.margin;
  }
  c.sprinkler_margin = 0;
  c.short_node = 0;
  float furthest_short = kPressureTolerance;
  for (size_t i = 0; i < check.sprinklers.size(); ++i) {
    const SprinklerCheck& s = check.sprinklers[i];
    const float margin = s.pressure - s.required.pressure;
    if (i == 0 || margin < c.sprinkler_margin) c.sprinkler_margin = margin;
    if (-margin > furthest_short) {
      furthest_short = -margin;
      c.short_node = s.node;
    }
  }
}

Project WithDesignArea(Project project, const std::vector<int>& sprinklers, int design_node) {
  const std::set<int> open(sprinklers.begin(), sprinklers.end());
  for (ProjectNode& node : project.nodes) {
    if (node.k_factor != 0) node.open = open.count(node.number) != 0;
  }
  if (project.calculation.kind == CalcKind::kDesignNode) {
    project.calculation.design_node = design_node;
    project.calculation.design_k_factor = 0;
    project.calculation.design_node_chosen_by_user = false;
  }
  return project;
}

Project WithProvisionalDesignNode(Project project) {
  Calculation& c = project.calculation;
  if (c.kind != CalcKind::kDesignNode || c.design_node != 0) return project;
  std::vector<int> supplies;
  for (const Supply& supply : project.supplies) supplies.push_back(supply.node);
  const std::map<int, float> lengths = PipePathLengths(project, supplies);
  float farthest = -1;
  for (const ProjectNode& node : project.nodes) {
    const auto length = lengths.find(node.number);
    if (node.k_factor == 0 || length == lengths.end() || length->second <= farthest) continue;
    farthest = length->second;
    c.design_node = node.number;
  }
  if (c.design_node == 0) throw MenuError("THE AREA SEARCH FINDS NO SPRINKLER IN THE PROJECT");
  return project;
}

AreaSearch SearchDesignArea(const Project& project, const ProjectFileState& state,
                            const AreaSearchOptions& options) {
  const auto started = std::chrono::steady_clock::now();
  AreaSearch search;
  search.rule = AreaRuleOf(project);
  search.design_node = project.calculation.kind == CalcKind::kDesignNode;
  const std::vector<BranchLine> lines = FindBranchLines(project);
  search.branch_lines = static_cast<int>(lines.size());
  // Chains of a fixed length at most, so that the threads share the work evenly whatever their
  // number, and the answer stays the same for any number.
  std::vector<std::vector<DesignArea>> chains;
  for (std::vector<DesignArea>& whole : PlaceDesignAreas(lines, search.rule)) {
    for (size_t from = 0; from < whole.size(); from += kMostChainPlaces) {
      const size_t to = std::min(whole.size(), from + kMostChainPlaces);
      chains.emplace_back(std::make_move_iterator(whole.begin() + static_cast<long>(from)),
                          std::make_move_iterator(whole.begin() + static_cast<long>(to)));
    }
  }
  std::vector<size_t> first_of_chain;
  size_t places = 0;
  for (const auto& chain : chains) {
    first_of_chain.push_back(places);
    places += chain.size();
  }
  if (places == 0) {
    throw MenuError("NO PLACE ON THE BRANCH LINES HOLDS THE DESIGN AREA OF " +
                    std::to_string(search.rule.sprinklers) +
                    " SPRINKLERS: THE LINES BESIDE EACH OTHER HOLD TOO FEW");
  }
  std::vector<int> supplies;
  for (const Supply& supply : project.supplies) supplies.push_back(supply.node);
  const std::map<int, float> lengths = PipePathLengths(project, supplies);

  std::vector<AreaCandidate> calculated(places);
  std::vector<std::string> failures(chains.size());
  std::atomic<size_t> next_chain{0};
  search.threads = ThreadsFor(options, chains.size());
  const auto work = [&] {
    PlaceCalculator calculator(project, lengths);
    for (size_t c = next_chain++; c < chains.size(); c = next_chain++) {
      ProjectFileState at = state;
      calculator.StartChain();
      const std::vector<DesignArea>& chain = chains[c];
      for (size_t i = 0; i < chain.size(); ++i) {
        try {
          calculated[first_of_chain[c] + i] = calculator.Calculate(chain[i], at, state);
        } catch (const MenuError& error) {
          failures[c] = AreaText(chain[i].sprinklers) + ": " + error.what();
          break;
        } catch (const Fault& fault) {
          failures[c] = AreaText(chain[i].sprinklers) + ": THE CALCULATION ENDED ON ERROR " +
                        std::to_string(fault.number());
          break;
        }
      }
    }
  };
  std::vector<std::thread> helpers;
  for (int t = 1; t < search.threads; ++t) helpers.emplace_back(work);
  work();
  for (std::thread& helper : helpers) helper.join();
  for (const std::string& failure : failures) {
    if (!failure.empty()) throw MenuError("THE AREA SEARCH STOPPED: " + failure);
  }

  search.tried = places;
  for (AreaCandidate& c : calculated) {
    if (c.failure.empty()) {
      search.ranked.push_back(std::move(c));
    } else {
      search.failed.push_back(std::move(c));
    }
  }
  if (search.ranked.empty()) {
    throw MenuError("THE AREA SEARCH STOPPED: NO PLACE OF THE DESIGN AREA CONVERGES; " +
                    AreaText(search.failed.front().sprinklers) + ": " +
                    search.failed.front().failure);
  }
  search.failed_count = search.failed.size();
  for (const AreaCandidate& c : search.failed) {
    search.failed_farthest = std::max(search.failed_farthest, c.distance);
  }
  Rank(search.ranked, search.design_node);
  search.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return search;
}

std::string FailedPlacesText(const AreaSearch& search) {
  // Where each lies nearer the supply than the place chosen, the engineer may judge them less
  // demanding: said so.
  const bool nearer = search.failed_farthest < search.chosen().distance;
  return std::to_string(search.failed_count) +
         (search.failed_count == 1 ? " PLACE" : " PLACES") +
         " OF THE DESIGN AREA DID NOT CONVERGE AND " + (search.failed_count == 1 ? "WAS" : "WERE") +
         " NOT COMPARED, THE FIRST AT NODES " + NodeRuns(search.failed.front().sprinklers) +
         " (" + search.failed.front().failure + ")" +
         (nearer ? (search.failed_count == 1 ? "; IT LIES" : "; EACH LIES") +
                       std::string(" NEARER THE SUPPLY ALONG THE PIPES THAN THE AREA CHOSEN")
                 : "");
}

std::vector<std::string> AreaSearchLines(const AreaSearch& search) {
  const AreaCandidate& chosen = search.chosen();
  std::vector<std::string> lines = {
      "AREA SEARCH: " + std::to_string(search.tried) + " PLACES OF " +
          std::to_string(search.rule.sprinklers) + " SPRINKLERS TRIED ON " +
          std::to_string(search.branch_lines) + " BRANCH LINES IN " + Fixed(search.seconds, 2) +
          " S (" + std::to_string(search.threads) +
          (search.threads == 1 ? " THREAD)" : " THREADS)"),
      "THE DESIGN AREA FOUND: NODES " + NodeRuns(chosen.sprinklers)};
  if (search.design_node) {
    lines.back() += ", DESIGN NODE " + std::to_string(chosen.design_node);
  }
  if (search.failed_count > 0) lines.push_back(FailedPlacesText(search));
  return lines;
}

std::string AreaSearchRecordText(const AreaSearch& search) {
  using nlohmann::json;
  json record = {{"area", search.rule.area},
                 {"coverage", search.rule.coverage},
                 {"sprinklers", search.rule.sprinklers},
                 {"side", search.rule.side},
                 {"design_node", search.design_node},
                 {"branch_lines", search.branch_lines},
                 {"tried", search.tried},
                 {"threads", search.threads},
                 {"seconds", search.seconds}};
  json candidates = json::array();
  for (size_t i = 0; i < search.ranked.size() && i < kRecordedCandidates; ++i) {
    const AreaCandidate& c = search.ranked[i];
    json entry = {{"sprinklers", c.sprinklers},
                  {"lines", c.lines},
                  {"design_node", c.design_node},
                  {"source_flow", c.source_flow},
                  {"source_pressure", c.source_pressure},
                  {"sprinkler_margin", c.sprinkler_margin},
                  {"distance", c.distance},
                  {"iterations", c.iterations}};
    if (c.safety_margin) entry["safety_margin"] = *c.safety_margin;
    candidates.push_back(std::move(entry));
  }
  record["candidates"] = std::move(candidates);
  json failed = json::array();
  for (size_t i = 0; i < search.failed.size() && i < kRecordedCandidates; ++i) {
    failed.push_back({{"sprinklers", search.failed[i].sprinklers},
                      {"failure", search.failed[i].failure}});
  }
  record["failed_count"] = search.failed_count;
  record["failed_farthest"] = search.failed_farthest;
  record["failed"] = std::move(failed);
  return record.dump(1) + "\n";
}

AreaSearch ReadAreaSearchRecord(const std::string& text) {
  using nlohmann::json;
  AreaSearch search;
  try {
    const json record = json::parse(text);
    search.rule.area = record.at("area").get<float>();
    search.rule.coverage = record.at("coverage").get<float>();
    search.rule.sprinklers = record.at("sprinklers").get<int>();
    search.rule.side = record.at("side").get<double>();
    search.design_node = record.at("design_node").get<bool>();
    search.branch_lines = record.at("branch_lines").get<int>();
    search.tried = record.at("tried").get<size_t>();
    search.threads = record.at("threads").get<int>();
    search.seconds = record.at("seconds").get<double>();
    for (const json& entry : record.at("candidates")) {
      AreaCandidate c;
      c.sprinklers = entry.at("sprinklers").get<std::vector<int>>();
      c.lines = entry.at("lines").get<int>();
      c.design_node = entry.at("design_node").get<int>();
      c.source_flow = entry.at("source_flow").get<float>();
      c.source_pressure = entry.at("source_pressure").get<float>();
      c.sprinkler_margin = entry.at("sprinkler_margin").get<float>();
      c.distance = entry.at("distance").get<double>();
      c.iterations = entry.at("iterations").get<int>();
      if (entry.contains("safety_margin")) c.safety_margin = entry.at("safety_margin").get<float>();
      search.ranked.push_back(std::move(c));
    }
    search.failed_count = record.at("failed_count").get<size_t>();
    search.failed_farthest = record.at("failed_farthest").get<double>();
    for (const json& entry : record.at("failed")) {
      AreaCandidate c;
      c.sprinklers = entry.at("sprinklers").get<std::vector<int>>();
      c.failure = entry.at("failure").get<std::string>();
      search.failed.push_back(std::move(c));
    }
  } catch (const json::exception&) {
    throw MenuError("THE AREA SEARCH'S RECORD CANNOT BE READ");
  }
  if (search.ranked.empty()) throw MenuError("THE AREA SEARCH'S RECORD HOLDS NO DESIGN AREA");
  return search;
}

}  // namespace vork::menu
