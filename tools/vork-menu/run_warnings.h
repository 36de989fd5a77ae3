// The warnings of a converged calculation as the report marks them: each says what is wrong
// and where, at a node or at an element.
#pragma once

#include <string>
#include <vector>

#include "results_reader.h"

namespace vork::menu {

struct RunWarning {
  int node = 0;     // the node it stands at, 0 where none
  int element = 0;  // the element it stands at, 0 where none
  std::string text;
};

// Pressures the project file cannot hold: its estimate fields keep hundredths of a psi in 16
// bits (up to 327.67), and a pressure of 0 or below is no estimate. The calculation warns of
// both as residual pressures when it writes the estimates back.
std::vector<RunWarning> ResidualPressureWarnings(const ResultsFile& results);

}  // namespace vork::menu
