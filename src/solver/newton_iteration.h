// The damped Newton iteration on the nodal flow balances.
#pragma once

namespace vork {

struct Run;

// Prepares the pipe constants, sets the iteration up and iterates until no head correction
// exceeds the allowable imbalance; where the ordinary iteration would fail, it starts once more
// with a stiffer one. Returns only when converged; every failure ends the run.
void RunNewtonIteration(Run& run);

}  // namespace vork
