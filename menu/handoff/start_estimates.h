// Pressure estimates for nodes that have none yet (a new project, or nodes added since the last
// calculation). They fall off from the supply towards the far end of the network, since a
// network started with one pressure everywhere is hard for the iteration to get going.
#pragma once

#include <map>
#include <vector>

#include "menu/handoff/calculation_setup.h"
#include "menu/project/project.h"

namespace vork::menu {

// Adds an estimate (psi) for every node of the project that lacks one; others are kept.
void AddMissingEstimates(const Project& project, const CalculationSetup& setup,
                         std::map<int, float>& estimates);

// The shortest pipe-path length (ft) from the nearest of `sources` to every node it reaches;
// a pump or a meter counts 1 ft.
std::map<int, float> PipePathLengths(const Project& project, const std::vector<int>& sources);

}  // namespace vork::menu
