// The readable report of a converged calculation, made from its results file, the project and
// its design check: a design node the check found another node more demanding than, on the
// first line; a summary (supply, design node, the last iteration's imbalances, the largest flow
// imbalance at a node, the design basis, each water supply against its demand, the verdict with
// its numbered reasons, the warnings), then the node, pipe and sprinkler tables (each open
// sprinkler with the flow and pressure it needs). Lines of at most 78 characters, for paging
// on the 80-column screen, but for a reason or warning of many words, which the screen wraps.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "menu/results/design_check.h"
#include "menu/results/node_results.h"
#include "menu/results/pipe_results.h"
#include "menu/project/project.h"
#include "menu/results/results_reader.h"

namespace vork::menu {

std::vector<std::string> ResultsReport(const ResultsFile& results, const Project& project,
                                       const DesignCheck& check);
// The same from the node table (NodeResults with the project) and the element table
// (PipeResults) of the results, made already.
std::vector<std::string> ResultsReport(const ResultsFile& results, const Project& project,
                                       const DesignCheck& check,
                                       const std::map<int, NodeResult>& nodes,
                                       const std::vector<PipeResult>& pipes);

// The report's first part alone: the design-node finding, the "RESULTS:" line and the summary.
std::vector<std::string> ResultsSummary(const ResultsFile& results, const Project& project,
                                        const DesignCheck& check);

// The supply of a calculation as the results show it.
struct SupplyResult {
  int node = 0;
  float flow = 0;      // gpm into the network
  float pressure = 0;  // psi at the supply
};
std::vector<SupplyResult> SupplyResults(const ResultsFile& results);

// The lowest sprinkler pressure other than the design sprinkler's, and its node (0 for none).
struct LowestSprinkler {
  int node = 0;
  float pressure = 0;
};
LowestSprinkler FindLowestSprinkler(const ResultsFile& results);

}  // namespace vork::menu
