// Checks, after a design-node calculation, whether the design node is the most demanding one.
#pragma once

namespace vork {

struct Run;

// Sets ReturnStatus: an HMD node number (recalculation asked), minus DesignNode, or 0.
void DemandNodeCheck(Run& run);

}  // namespace vork
