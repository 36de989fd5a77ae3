// The unknowns of the iteration: sizing the node work arrays, numbering the nodes in the order
// of their first row, and finding once the unknown of every row's own and far node.
#pragma once

#include "network/element_table.h"
#include "solver/iteration_state.h"

namespace vork {

// One more than the number of node groups in rows 1 to RowCount (the last row compared with
// the row after it); the work arrays get the indices 0 to that + 1, all zero.
void SizeNodeArrays(const NetworkModel& net, IterationState& it);

// The node number of each unknown into NodeNumber; sets NodeCount.
void NumberNodes(const NetworkModel& net, IterationState& it);

// The unknown index of each row's own and far node, by the searches the equation build and
// the head update make (the build resumes from the previous row, the update starts at 1).
void FindRowUnknowns(const NetworkModel& net, IterationState& it);

}  // namespace vork
