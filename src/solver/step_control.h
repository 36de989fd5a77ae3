// Step control of the Newton iteration: the size of the correction, the damping of unknowns
// that oscillate, the divergence stop and the adaptation of the damping factor.
#pragma once

namespace vork {

struct Run;

// Average and largest correction (before any scaling); when not converged, cuts corrections
// whose sign flipped, ends a diverging run with "DIVERGENCE OCCURRED.  CHECK FOR OVERSIZED,
// MISSING PIPES" (or, with the second try still to come, reports it in Diverged and returns)
// and adapts DampingFactor and RelaxationFactor.
void ControlStep(Run& run);

}  // namespace vork
