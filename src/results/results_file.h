// The results file for the menu program: title, header, node list, element-detail list and
// sprinkler list.
#pragma once

#include "common/text_sink.h"
#include "network/calc_parameters.h"
#include "network/element_table.h"
#include "results/results_state.h"

namespace vork {

// Writes the lines of the results file to `out`, some tens of kilobytes at a time: should a
// fault end the run on the way, the complete lines are written, the one being built not. Replaces
// node number 10000 by its alias and spreads outflows in the model. `maximum_imbalance` is the
// largest correction of the last iteration.
void WriteResults(TextSink& out, NetworkModel& net, const CalcParameters& params,
                  float maximum_imbalance, ResultsState& results);

}  // namespace vork
