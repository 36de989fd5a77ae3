// The damped Newton iteration on the nodal flow balances.
#pragma once

#include "network/element_table.h"
#include "solver/iteration_host.h"
#include "solver/iteration_state.h"

namespace vork {

// Prepares the pipe constants, sets the iteration up and iterates until no head correction
// exceeds the allowable imbalance; where the ordinary iteration would fail, it starts once more
// with a stiffer one. The heads it finds (total heads in psi, elevation included) and the flows
// stand in the element table. Reports to the host and polls it; returns how it ended: converged,
// aborted by the host, or a failure with its message. Data the laws cannot take (a pipe of
// length 0, a value beyond the range of a real) is a Fault.
IterationOutcome RunNewtonIteration(NetworkModel& net, const IterationSettings& settings,
                                    IterationState& it, IterationHost& host);

}  // namespace vork
