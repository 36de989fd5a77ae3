// The places the installation standard allows for the design area on a system's branch lines:
// a rectangle whose side along the branch lines is at least 1.2 x the square root of the area,
// holding area / coverage sprinklers (a fraction counting as one more), of which 1.2 x the
// square root of the area / the spacing along a line (rounded up likewise) stand on each line,
// the rest on the adjacent lines of the same cross main. Every run along every line is a
// start, extended across the cross main either way, and a last line holding fewer than a full
// run holds them at either end of the run. A line too short for the run holds all its
// sprinklers, and the area goes on to the next line.
#pragma once

#include <string>
#include <vector>

#include "menu/project/branch_lines.h"
#include "menu/project/project.h"

namespace vork::menu {

struct AreaRule {
  float area = 0;      // sq ft
  float coverage = 0;  // sq ft per sprinkler
  int sprinklers = 0;  // area / coverage, rounded up
  double side = 0;     // ft along the branch lines: 1.2 x the square root of the area

  // Sprinklers along a line of this spacing (ft): side / spacing rounded up, at most the
  // area's; a line of one sprinkler holds one.
  int AlongLine(double spacing) const;
};

// The rule for the project's design basis. A MenuError when the project gives no design basis,
// when its sprinklers give different coverages and the basis none, or when the system has
// fewer sprinklers than the area needs (the message gives both counts).
AreaRule AreaRuleOf(const Project& project);

struct DesignArea {
  std::vector<int> sprinklers;  // node numbers, ascending
  std::vector<int> lines;       // the branch lines it takes, the first line first
  int along_first_line = 0;     // sprinklers on the first line
};

// The places in chains: each chain slides one run along its first line, so that each place
// lies beside the one before it; every place once (the first time it is met), in a fixed order.
std::vector<std::vector<DesignArea>> PlaceDesignAreas(const std::vector<BranchLine>& lines,
                                                      const AreaRule& rule);

// "101-105, 201, 203": node numbers in runs.
std::string NodeRuns(const std::vector<int>& ascending);

}  // namespace vork::menu
