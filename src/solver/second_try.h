// The second try: where the ordinary iteration would end in failure (divergence, the iteration
// limit, or no progress for a long run of iterations), the calculation starts again from the
// start estimates with a stiffer iteration, whose matrix also holds every sprinkler's own
// derivative. A failure of the second try ends the run as before.
#pragma once

namespace vork {

struct Run;

// Keeps the start estimates (heads, and the supply's inflow in design-node mode) at the end of
// the set-up; the run starts in the ordinary mode, with the second try still to come.
void KeepStartEstimates(Run& run);

// After an iteration that is not converged, in the ordinary mode: whether it has gone 500
// iterations in a row without a new lowest average correction.
bool StalledWithoutProgress(Run& run);

// Puts the kept estimates back, resets the iteration's counters and damping, says so on the
// status line and clears the iteration table; the next element pass is the stiffer one's.
void StartSecondTry(Run& run);

}  // namespace vork
