// Pumps and meters: the two devices that sit in the element table in the place of a pipe.
// Same sign convention as a pipe: positive flow leaves the row's own node for the far node.
#pragma once

#include <cstdint>

#include "network/element_table.h"

namespace vork {

// Flow along the pump line a + b x boost, and derivative b, for a pump row; then the direction
// rule: the pump carries flow only while its discharge (lower-numbered) end is above its
// suction end. A type code no pump record has stops the calculation: missing pump data.
void EvaluatePump(NetworkModel& net, int16_t row);

// A meter hands on its lead row's flow, corrected by (head drop - P0) x Q0 / sqrt(P0), and is
// modelled as an equivalent pipe of the lead row's diameter that loses P0 at the current flow.
// A type code no meter record has stops the calculation: missing meter data.
void EvaluateMeter(NetworkModel& net, int16_t row);

}  // namespace vork
