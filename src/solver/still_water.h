// Still water: the dead-end parts of a network that draw no water (closed branch lines, drops
// to closed sprinklers, stubs) carry no flow, and each of their nodes stands at the total head
// of the node the part hangs from.
//
// The pipe law cannot find that by itself. Its slope grows without bound as a head difference
// goes to zero, and the heads are single-precision reals: the smallest head difference there
// is, one step of the real at the head's size, already drives a made-up flow through a short
// pipe of large bore (half a gpm through a foot of 2.5 in pipe at 19 psi), and a difference of
// exactly 0 drives the flow of 1E-06 psi out of both ends. The correction that would undo it is
// below one step of the heads, so the still nodes flip from one step to the other, their
// made-up flows are sinks the size of a sprinkler's fraction that move every iteration, and the
// correction of the flowing network never falls below a tight tolerance.
#pragma once

#include "network/element_table.h"
#include "solver/iteration_state.h"

namespace vork {

// Finds the still parts after the nodes are numbered: repeatedly, a free node with one
// element left, a pipe of non-zero conductance, no sprinkler, outflow or discharge on any of
// its rows, and not the supply of a design-node calculation, is still and its element goes.
// Pipes next to a meter and nodes whose rows stand apart or whose far nodes the equation build
// does not find stay in the iteration.
void FindStillWater(const NetworkModel& net, IterationState& it);

// Sets every copy of a still node's head to its parent's head, from the attachment outwards.
void SettleStillHeads(ElementTable& table, const IterationState& it);

}  // namespace vork
