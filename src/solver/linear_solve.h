// The linear step of the Newton iteration: NodeMatrix x NodeCorrection = NodeImbalance by
// Gaussian elimination with scaled partial pivoting through the row order PivotOrder.
#pragma once

#include <vector>

#include "network/element_table.h"
#include "solver/iteration_polls.h"

namespace vork {

// Solves for NodeCorrection(1..EquationCount) and sets OutOfTolerance when a correction
// exceeds AllowableImbalance. Row scales and pivot choice are made in the first three
// iterations only; later iterations keep the third one's row order. A singular system stops
// the calculation: no solution. The elimination polls through `polls`.
void SolveCorrection(const NetworkValues& values, IterationState& it, IterationPolls& polls);

// Re-substitutes a new right-hand side with the factors the last elimination left: the forward
// pass and the back substitution of SolveCorrection, with its multipliers and row order, on
// `rhs` (by physical row, 1..EquationCount; overwritten) into `correction` (by unknown). No new
// elimination, no keyboard poll, nothing else of the iteration changed.
void ResubstituteCorrection(const IterationState& it, std::vector<float>& rhs,
                            std::vector<float>& correction);

}  // namespace vork
