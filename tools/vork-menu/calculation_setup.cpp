// Choosing the design node of a calculation.
#include "calculation_setup.h"

#include "menu_error.h"

namespace vork::menu {

CalculationSetup SetUpCalculation(const Project& project, const ProjectFileState& state) {
  const Calculation& c = project.calculation;
  CalculationSetup setup;
  setup.kind = c.kind;
  if (c.kind == CalcKind::kPlain) return setup;
  setup.design_pressure = c.design_pressure;
  setup.design_node = c.design_node;
  setup.chosen_by_user = c.design_node_chosen_by_user;
  setup.design_k_factor = c.design_k_factor;
  // A node found by the demand-node check is the program's choice; it keeps its own sprinkler.
  if (state.recalculated_design_node != 0 && state.recalculated_design_node != c.design_node &&
      project.FindNode(state.recalculated_design_node) != nullptr &&
      project.FindSupply(state.recalculated_design_node) == nullptr) {
    setup.design_node = state.recalculated_design_node;
    setup.chosen_by_user = false;
    setup.design_k_factor = 0;
  }
  const ProjectNode& node = *project.FindNode(setup.design_node);
  if (setup.design_k_factor == 0) setup.design_k_factor = node.k_factor;
  if (setup.design_k_factor == 0) {
    throw MenuError("DESIGN NODE " + std::to_string(setup.design_node) +
                    " HAS NO SPRINKLER AND NO DESIGN K-FACTOR IS GIVEN");
  }
  if (node.outflow != 0) {
    throw MenuError("DESIGN NODE " + std::to_string(setup.design_node) +
                    " CANNOT TAKE AN OUTFLOW BESIDE ITS SPRINKLER");
  }
  return setup;
}

}  // namespace vork::menu
