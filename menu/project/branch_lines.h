// The branch lines of a sprinkler system, found from its network and its plan: runs of pipe
// from sprinkler to sprinkler, the cross-main nodes that feed them, and which lines lie side by
// side on the same cross main. Two runs fed from one node in a straight line (a line fed in
// its middle, or the lines either side of a cross main at one tee) are one line. Positions in
// ft on the plan.
#pragma once

#include <vector>

#include "menu/project/project.h"

namespace vork::menu {

struct BranchLine {
  std::vector<int> sprinklers;  // node numbers in their order along the line
  std::vector<double> along;    // ft of each sprinkler along the line's direction
  double across = 0;            // ft across the line's direction (the mean of its sprinklers)
  double direction_x = 1, direction_y = 0;  // unit direction, pointing east (or north)
  // ft: the least distance between neighbouring sprinklers; 0 for a line of one sprinkler.
  double spacing = 0;
  std::vector<int> feeds;  // nodes off the line that feed it
  // The adjacent lines of the same cross main, further across (next) and less far across
  // (previous); -1 for none.
  int next = -1;
  int previous = -1;
};

// Every sprinkler of the project (open or closed) on its line. A MenuError saying why when the
// plan is not given or the sprinklers do not lie in lines.
std::vector<BranchLine> FindBranchLines(const Project& project);

}  // namespace vork::menu
