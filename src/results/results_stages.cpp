// Empty stages until the results phase lands.
#include "results/demand_node_check.h"
#include "results/pressure_estimates.h"
#include "results/results_file.h"

namespace vork {

void DemandNodeCheck(Run&) {}
void WriteResultsFile(Run&) {}
void UpdatePressureEstimates(Run&) {}

}  // namespace vork
