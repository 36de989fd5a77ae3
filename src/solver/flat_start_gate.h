// The guard against a false convergence from a flat start: while the iteration has not taken
// one real step, a linear step within tolerance is accepted only if the given-head nodes
// really deliver what the network discharges.
#pragma once

namespace vork {

struct Run;

// Right after the linear step. A step out of tolerance means the run has moved; a step within
// tolerance before that is turned back to out of tolerance when the delivered balance misses
// the demand by more than a quarter.
void HoldFalseConvergence(Run& run);

}  // namespace vork
