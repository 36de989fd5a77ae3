// What one calculation of a project is: its kind, and in a design-node calculation the design
// node with its pressure and K-factor. A recalculation asked for by the demand-node check
// takes the node it found; otherwise the description's design node stands.
#pragma once

#include "menu/project/project.h"
#include "menu/handoff/project_file.h"

namespace vork::menu {

struct CalculationSetup {
  CalcKind kind = CalcKind::kPlain;
  int design_node = 0;          // 0 in a plain calculation
  bool chosen_by_user = false;  // the user named the design node, not the program
  float design_pressure = 0;    // psi
  float design_k_factor = 0;
};

// A MenuError when the design node cannot carry the design sprinkler.
CalculationSetup SetUpCalculation(const Project& project, const ProjectFileState& state);

}  // namespace vork::menu
