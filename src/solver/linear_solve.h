// The linear step of the Newton iteration: NodeMatrix x NodeCorrection = NodeImbalance by
// Gaussian elimination with scaled partial pivoting through the row order PivotOrder.
#pragma once

namespace vork {

struct Run;

// Solves for NodeCorrection(1..EquationCount) and sets OutOfTolerance when a correction
// exceeds AllowableImbalance. Row scales and pivot choice are made in the first three
// iterations only; later iterations keep the third one's row order. A singular system ends
// the run with "NO SOLUTION.  CHECK DATA FOR DISCONTINUITIES, ETC".
void SolveCorrection(Run& run);

}  // namespace vork
