// The project file rewritten with the new pressure estimates, and the warning they may call for.
#pragma once

#include <string>
#include <string_view>

#include "network/calc_parameters.h"
#include "network/element_table.h"
#include "results/results_state.h"

namespace vork {

// The project file `project` (its bytes) with the node records and the supply record rewritten
// from the solved network, every other line copied; keeps supply 1's rounded figures and the
// kind of estimate that had to be clamped in `results`. A file that breaks the layout faults.
std::string RewrittenProjectFile(const NetworkModel& net, const CalcParameters& params,
                                 ResultsState& results, std::string project);

// The warning of an estimate clamped at the top or at zero, the kind met last; empty for none.
std::string_view PressureWarning(const ResultsState& results);

}  // namespace vork
