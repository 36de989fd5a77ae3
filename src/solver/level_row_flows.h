// Level pipes: a pipe whose two end heads are equal is driven by a stand-in drop of 1E-06 psi,
// and the flow that drop makes up leaves both of its ends. Where those made-up flows would move
// the solution beyond the tolerance, level pipes carry no flow from then on.
#pragma once

#include "network/element_table.h"
#include "solver/iteration_state.h"

namespace vork {

// The equation of every row, as the equation build numbers them. Once, after numbering.
void NumberRowEquations(const NetworkModel& net, IterationState& it);

// Keeps the right-hand side as the equation build left it, before the elimination.
void KeepBuiltImbalance(IterationState& it);

// After the linear step and the flat-start guard, on a step within tolerance while level pipes
// still carry their made-up flow: the kept right-hand side without those flows is solved again
// with the same factors. If that moves an unknown by more than the allowable imbalance, level
// pipes carry no flow for the rest of the run and the step is out of tolerance.
void CheckLevelRowFlows(const NetworkModel& net, IterationState& it);

}  // namespace vork
