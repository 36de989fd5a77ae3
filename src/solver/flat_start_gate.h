// The guard against a false convergence from a flat start: while the iteration has not taken
// one real step, a linear step within tolerance is accepted only if the given-head nodes
// really deliver what the network discharges.
#pragma once

#include "network/element_table.h"
#include "solver/iteration_state.h"

namespace vork {

// Right after the linear step. A step out of tolerance means the run has moved; a step within
// tolerance before that is turned back to out of tolerance when the delivered balance misses
// the demand by more than a quarter.
void HoldFalseConvergence(const NetworkModel& net, IterationState& it);

}  // namespace vork
