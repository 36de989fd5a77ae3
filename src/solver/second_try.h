// The second try: where the ordinary iteration would end in failure (divergence, the iteration
// limit, or no progress for a long run of iterations), the calculation starts again from the
// start estimates with a stiffer iteration, whose matrix also holds every sprinkler's own
// derivative. A failure of the second try ends the run as before.
#pragma once

#include "network/element_table.h"
#include "solver/iteration_host.h"
#include "solver/iteration_state.h"

namespace vork {

// Keeps the start estimates (heads, and the supply's inflow in design-node mode) at the end of
// the set-up; the run starts in the ordinary mode, with the second try still to come.
void KeepStartEstimates(const NetworkModel& net, IterationState& it);

// After an iteration that is not converged, in the ordinary mode: whether it has gone 500
// iterations in a row without a new lowest average correction.
bool StalledWithoutProgress(const NetworkValues& values, IterationState& it);

// Puts the kept estimates back, resets the iteration's counters and damping, says so on the
// host's status line and clears its iteration table; the next element pass is the stiffer one's.
void StartSecondTry(NetworkModel& net, IterationState& it, IterationHost& host);

}  // namespace vork
