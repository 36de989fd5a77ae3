// The readable report of a converged calculation, made from its results file and the project:
// a design node the check found another node more demanding than, on the first line; a summary
// (supply, design node, the last iteration's imbalances, the largest flow imbalance at a node,
// each water supply against its demand with the verdict, the flags of the results), then the
// node, pipe and sprinkler tables. Lines of at most 78 characters, for paging on the 80-column
// screen.
#pragma once

#include <string>
#include <vector>

#include "project.h"
#include "results_reader.h"

namespace vork::menu {

std::vector<std::string> ResultsReport(const ResultsFile& results, const Project& project);

// The report's first part alone: the design-node finding, the "RESULTS:" line and the summary.
std::vector<std::string> ResultsSummary(const ResultsFile& results, const Project& project);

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
