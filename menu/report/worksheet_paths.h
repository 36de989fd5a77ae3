// The worksheets' order: the hydraulic calculation walked from the design sprinkler (the most
// remote) back to the source along the flow, then each remaining branch from its far end to
// where it joins, then each pipe that closes a loop. Every step carries the pressure at its
// start, the elevation and the friction pressure to the next node, so that the start pressure
// of the next step is their sum: the friction by the law the calculation iterates (the loss the
// calculated pressures hold), pumps and meters by the calculated heads at their ends.
#pragma once

#include <map>
#include <vector>

#include "menu/results/node_results.h"
#include "menu/results/pipe_results.h"
#include "menu/project/project.h"
#include "menu/results/results_reader.h"

namespace vork::menu {

// One element walked from `from` to `to`.
struct WorksheetStep {
  PipeResult element;         // as the pipe table has it (from and to in the flow's direction)
  int from = 0, to = 0;       // in the walk's direction
  float k_factor = 0;         // of the sprinkler at `from`, 0 for none
  double added_flow = 0;      // q: gpm joining the walk at `from`
  double flow = 0;            // Q: gpm in the element
  double start_pressure = 0;  // psi at `from`, as calculated
  double elevation = 0;       // psi gained going from `from` to `to` (falling is a gain)
  double friction = 0;        // psi gained walking against the flow, lost walking with it
  double loss_per_foot = 0;   // psi per ft of equivalent length (pipes)
};

struct WorksheetPath {
  enum class Kind { kDesign, kBranch, kLoop };
  Kind kind = Kind::kBranch;
  std::vector<WorksheetStep> steps;
  int end = 0;              // the node the walk ends at: the source, a join, the loop's node
  double end_pressure = 0;  // psi there, as calculated
  bool at_source = false;   // the walk ended at a node of given pressure (a supply)

  // Start pressure, elevation and friction of the last step less the calculated pressure at
  // the end: what a loop's two ways to its node differ by.
  double Balance() const;
};

// The node the worksheets start from: the design node of a design-node calculation; else the
// open sprinkler with the least pressure over what it needs (`needed`: node to psi; the lowest
// sprinkler pressure where it is empty); else the node of the lowest total head.
int DesignSprinklerOf(const ResultsFile& results, const std::map<int, float>& needed);

// Every element of the results once, in path order.
std::vector<WorksheetPath> WorksheetPaths(const ResultsFile& results, const Project& project,
                                          int start);
// The same from the results' node table (NodeResults with the project) and element table
// (PipeResults), made already.
std::vector<WorksheetPath> WorksheetPaths(const ResultsHeader& header,
                                          const std::map<int, NodeResult>& nodes,
                                          const std::vector<PipeResult>& elements, int start);

}  // namespace vork::menu
