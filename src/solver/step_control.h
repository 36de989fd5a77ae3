// Step control of the Newton iteration: the size of the correction, the damping of unknowns
// that oscillate, the divergence stop and the adaptation of the damping factor.
#pragma once

#include "network/element_table.h"
#include "solver/iteration_polls.h"

namespace vork {

// Average (into AverageImbalance) and largest correction (before any scaling); when not
// converged, cuts corrections whose sign flipped, stops a diverging calculation (or, with the
// second try still to come, reports it in Diverged and returns) and adapts DampingFactor and
// RelaxationFactor. Polls once per equation.
void ControlStep(NetworkValues& values, IterationState& it, IterationPolls& polls);

}  // namespace vork
