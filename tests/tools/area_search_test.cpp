// The search for the most demanding design area: the branch lines found from the network and
// the plan, the places the installation standard's rule allows, and the place chosen on
// layouts whose answer is known by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "area_search.h"
#include "branch_lines.h"
#include "design_areas.h"
#include "menu_error.h"
#include "menu_error_text.h"
#include "project_description.h"
#include "supply_curve.h"
#include "support/sprinkler_floors.h"

namespace vork::menu {
namespace {

using vork::testing::FloorDescription;
using vork::testing::FloorSprinklers;
using vork::testing::SprinklerFloor;
using Kind = SprinklerFloor::Kind;

Project FloorProject(const SprinklerFloor& floor) {
  return NetworkForCalculation(ReadProjectDescription(FloorDescription(floor)));
}

AreaSearch Search(const SprinklerFloor& floor, int threads = 0) {
  return SearchDesignArea(FloorProject(floor), {}, {threads});
}

TEST(AreaSearchExplore, Prints) {
  SprinklerFloor f;
  for (Kind kind : {Kind::kTree, Kind::kCentreFedMain, Kind::kLinesBothSides, Kind::kGrid}) {
    f.kind = kind;
    f.feed_line = 3;
    f.lines = 7;
    f.west_per_line = 5;
    const AreaSearch s = Search(f);
    std::printf("kind %d: %d lines, tried %zu, N %d side %.1f\n", static_cast<int>(kind),
                s.branch_lines, s.tried, s.rule.sprinklers, s.rule.side);
    for (size_t i = 0; i < 5 && i < s.ranked.size(); ++i) {
      const AreaCandidate& c = s.ranked[i];
      std::printf("  %s  node %d  %.2f psi %.1f gpm  dist %.1f it %d\n",
                  NodeRuns(c.sprinklers).c_str(), c.design_node, c.source_pressure,
                  c.source_flow, c.distance, c.iterations);
    }
  }
}

}  // namespace
}  // namespace vork::menu
