// The warnings of a converged calculation as the report marks them: each says what is wrong
// and where, at a node or at an element: the flags of the results, and the pressures the
// project file cannot keep.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "menu/results/node_results.h"
#include "menu/results/result_flags.h"
#include "menu/results/results_reader.h"

namespace vork::menu {

struct RunWarning {
  int node = 0;     // the node it stands at, 0 where none
  int element = 0;  // the element it stands at, 0 where none
  std::string text;
};

// The flags in their order, then every node whose pressure is too high for the project file:
// its estimate fields keep hundredths of a psi in 16 bits (up to 327.67), and the calculation
// warns of a residual pressure above that when it writes the estimates back. (A pressure below
// 0, its other residual-pressure warning, is flagged already.)
std::vector<RunWarning> RunWarnings(const std::vector<ResultFlag>& flags,
                                    const ResultsFile& results);
// The same from the node table of the results (NodeResults, with the project or without: the
// pressures are the same), where it is made already.
std::vector<RunWarning> RunWarnings(const std::vector<ResultFlag>& flags,
                                    const std::map<int, NodeResult>& nodes);

}  // namespace vork::menu
