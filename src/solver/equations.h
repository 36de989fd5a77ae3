// One Newton step's equations: the element pass over every row, the clearing of the node
// arrays, and the build of the nodal flow balances and their Jacobian.
#pragma once

#include "network/element_table.h"
#include "solver/iteration_polls.h"

namespace vork {

// Every row's flow and derivative from the current heads: meters, pumps, or the pipe law.
// Polls once per row, as the two passes below do. A large network's rows are shared with the
// helper threads, and the polls made once they are worked; the pass ends as on one thread.
void EvaluateElements(NetworkModel& net, IterationState& it, IterationPolls& polls);

// NodeImbalance, NodeCorrection and the Newton matrix of the equations to 0; node numbers stay.
void ClearEquations(const NetworkValues& values, IterationState& it, IterationPolls& polls);

// The balance of each node (element flows, external outflow, sprinkler discharge) and the
// element derivatives in the matrix; in design-node mode the extra equation that makes the
// supply deliver the design flow plus every other discharge. Sets EquationCount.
void BuildEquations(const NetworkModel& net, IterationState& it, IterationPolls& polls);

}  // namespace vork
