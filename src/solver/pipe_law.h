// Hazen-Williams pipe law and sprinkler discharge for one row of the element table.
// Flows in gpm, heads in psi; the row's own node is column 1, the far node column 2.
#pragma once

#include <cstdint>

namespace vork {

struct Run;

inline constexpr float kFrictionExponent = 1.85f;  // Hazen-Williams: loss grows as Q^1.85
inline constexpr float kFrictionDivisor = 4.52f;   // p = 4.52 Q^1.85 L / (C^1.85 d^4.87)
inline constexpr float kDiameterExponent = 4.87f;
inline constexpr float kFlowExponent = 0.5405f;           // stored inverse of 1.85, not recomputed
inline constexpr float kDerivativeExponent = 0.4595f;     // 1 - 0.5405
inline constexpr float kSmallestHeadDifference = 1E-06f;  // stands in for a drop of exactly 0

// Conductance of every row (friction loss = Q^1.85 / conductance) from diameter, length and
// the C-factor of its type code; 0 for devices. A pipe of length 0 is a division fault.
void PrepareElementConstants(Run& run);

// Flow, derivative and sprinkler discharge of a pipe row from the current heads. Answers
// whether the head difference was exactly 0 and replaced by 1E-06 psi; once NoFlowOnLevelRows
// holds, such a row carries no flow.
bool EvaluatePipeRow(Run& run, int16_t row);

// A row of still water (still_water.h): no flow and no derivative; a sprinkler on the row
// discharges at its node's pressure as on any pipe row.
void EvaluateStillRow(Run& run, int16_t row);

// (|dP| x G)^0.5405 and its derivative by dP, for a conductance G and a drop |dP| > 0.
double PipeFlow(double drop, double conductance);
double PipeDerivative(double drop, double conductance);

}  // namespace vork
