// Rewrites the project file ProjectPath + ".VRK" with the new pressure estimates.
#pragma once

namespace vork {

struct Run;

// Node records, supply record, residual warnings; the project file is replaced atomically.
void UpdatePressureEstimates(Run& run);

}  // namespace vork
