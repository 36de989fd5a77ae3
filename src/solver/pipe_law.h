// Hazen-Williams pipe law and sprinkler discharge for one row of the element table.
// Flows in gpm, heads in psi; the row's own node is column 1, the far node column 2.
#pragma once

#include <cstdint>

#include "network/element_table.h"
#include "network/hazen_williams.h"
#include "solver/iteration_state.h"

namespace vork {

inline constexpr float kSmallestHeadDifference = 1E-06f;  // stands in for a drop of exactly 0

// Conductance of every row (friction loss = Q^1.85 / conductance) from diameter, length and
// the C-factor of its type code (network/type_codes.h) (type 1: `default_c_factor`); 0 for devices.
// A pipe of length 0 is a division fault. Forgets the conductance powers the iteration kept.
void PrepareElementConstants(NetworkModel& net, int16_t default_c_factor, IterationState& it);

// Flow, derivative and sprinkler discharge of a pipe row from the current heads. Answers
// whether the head difference was exactly 0 and replaced by 1E-06 psi; once NoFlowOnLevelRows
// holds, such a row carries no flow.
bool EvaluatePipeRow(NetworkModel& net, IterationState& it, int16_t row);

// A row of still water (still_water.h): no flow and no derivative; a sprinkler on the row
// discharges at its node's pressure as on any pipe row.
void EvaluateStillRow(NetworkModel& net, int16_t row);

// (|dP| x G)^0.5405 and its derivative by dP, for a conductance G and a drop |dP| > 0.
double PipeFlow(double drop, double conductance);
double PipeDerivative(double drop, double conductance);

}  // namespace vork
