// Finding the flags of a results file.
#include "menu/results/result_flags.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "menu/results/results_report.h"
#include "menu/common/text.h"

namespace vork::menu {
namespace {

int Whole(float value) { return static_cast<int>(std::lround(value)); }

std::string Number(int value) { return std::to_string(value); }

void AddDesignFinding(const ResultsFile& results, std::vector<ResultFlag>& flags) {
  const ResultsHeader& h = results.header;
  if (h.calc_mode != 1) return;
  // The check raises every sprinkler this close to the design pressure to it; one still below
  // was found and the finding passed over.
  const LowestSprinkler lowest = FindLowestSprinkler(results);
  if (lowest.node == 0 || lowest.pressure >= h.design_pressure - kDemandNodeTolerance) return;
  flags.push_back({FlagKind::kDesignNotConfirmed, lowest.node, 0, lowest.pressure,
                   "DESIGN NOT CONFIRMED: NODE " + Number(lowest.node) +
                       " IS MORE DEMANDING THAN DESIGN NODE " + Number(Whole(h.design_node))});
}

void AddNegativePressures(const ResultsFile& results, std::vector<ResultFlag>& flags) {
  // The first pressure the file gives for each node, kept in a hash table (some 20,000 lines
  // at 10,000 nodes); the nodes below 0 are then flagged in their order.
  std::unordered_map<int, float> pressures;
  pressures.reserve(results.nodes.size() + results.details.size());
  for (const NodeLine& line : results.nodes) pressures.try_emplace(Whole(line.own), line.pressure);
  for (const DetailLine& line : results.details) {
    pressures.try_emplace(Whole(line[results_line::kFarNode]), line[results_line::kFarPressure]);
  }
  std::vector<std::pair<int, float>> negative;
  for (const auto& [node, pressure] : pressures) {
    if (pressure < 0) negative.emplace_back(node, pressure);
  }
  std::sort(negative.begin(), negative.end());
  for (const auto& [node, pressure] : negative) {
    flags.push_back({FlagKind::kNegativePressure, node, 0, pressure,
                     "NEGATIVE PRESSURE AT NODE " + Number(node) + ": CHECK ELEVATIONS"});
  }
}

void AddLowSprinklers(const ResultsFile& results, const FlagLimits& limits,
                      std::vector<ResultFlag>& flags) {
  const ResultsHeader& h = results.header;
  const bool design = h.calc_mode == 1;
  const float least = design ? h.design_pressure - kDemandNodeTolerance
                             : limits.minimum_sprinkler_pressure;
  const std::string what =
      design ? "THE DESIGN PRESSURE OF " + Plain(h.design_pressure)
             : "THE MINIMUM OF " + Plain(limits.minimum_sprinkler_pressure);
  for (const SprinklerLine& s : results.sprinklers) {
    if (design && s.node == h.design_node) continue;
    if (s.pressure >= least) continue;
    flags.push_back({FlagKind::kLowSprinkler, Whole(s.node), 0, s.pressure,
                     Format("SPRINKLER AT NODE %d: %.2f PSI, BELOW %s PSI", Whole(s.node),
                            s.pressure, what.c_str())});
  }
}

void AddHighVelocities(const ResultsFile& results, const FlagLimits& limits,
                       std::vector<ResultFlag>& flags) {
  const size_t first = flags.size();
  std::unordered_set<int> seen;
  seen.reserve(results.details.size());
  for (const DetailLine& d : results.details) {
    using namespace results_line;
    const int element = Whole(d[kElementNumber]);
    if (d[kCFactor] < 0 || !seen.insert(element).second) continue;  // devices carry no velocity
    const float velocity = std::fabs(d[kVelocity]);
    if (velocity <= limits.velocity_limit) continue;
    flags.push_back({FlagKind::kHighVelocity, 0, element, velocity,
                     Format("VELOCITY %.1f FT/S IN PIPE %d (NODES %d AND %d) ABOVE THE LIMIT "
                            "OF %s FT/S",
                            velocity, element, std::min(Whole(d[kOwnNode]), Whole(d[kFarNode])),
                            std::max(Whole(d[kOwnNode]), Whole(d[kFarNode])),
                            Plain(limits.velocity_limit).c_str())});
  }
  std::sort(flags.begin() + static_cast<std::ptrdiff_t>(first), flags.end(),
            [](const ResultFlag& a, const ResultFlag& b) { return a.element < b.element; });
}

}  // namespace

const char* FlagKindName(FlagKind kind) {
  switch (kind) {
    case FlagKind::kDesignNotConfirmed: return "design-not-confirmed";
    case FlagKind::kNegativePressure: return "negative-pressure";
    case FlagKind::kLowSprinkler: return "low-sprinkler";
    case FlagKind::kHighVelocity: return "high-velocity";
  }
  return "";
}

std::vector<ResultFlag> FindResultFlags(const ResultsFile& results, const FlagLimits& limits) {
  std::vector<ResultFlag> flags;
  AddDesignFinding(results, flags);
  AddNegativePressures(results, flags);
  AddLowSprinklers(results, limits, flags);
  AddHighVelocities(results, limits, flags);
  return flags;
}

}  // namespace vork::menu
