// Choosing the design node of a calculation.
#include "menu/handoff/calculation_setup.h"

#include "menu/project/design_requirements.h"
#include "menu/common/menu_error.h"
#include "menu/common/text.h"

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
  const ProjectNode* found = project.FindNode(setup.design_node);
  if (found == nullptr) {
    throw MenuError("A DESIGN-NODE CALCULATION NEEDS ITS DESIGN NODE: GIVE design_node, OR LET "
                    "THE AREA SEARCH CHOOSE IT (area_search = true IN [design])");
  }
  const ProjectNode& node = *found;
  if (setup.design_k_factor == 0) setup.design_k_factor = node.k_factor;
  if (setup.design_k_factor == 0) {
    throw MenuError("DESIGN NODE " + std::to_string(setup.design_node) +
                    " HAS NO SPRINKLER AND NO DESIGN K-FACTOR IS GIVEN");
  }
  if (node.outflow != 0) {
    throw MenuError("DESIGN NODE " + std::to_string(setup.design_node) +
                    " CANNOT TAKE AN OUTFLOW BESIDE ITS SPRINKLER");
  }
  // The design sprinkler flows at the design pressure: it cannot be one that stands closed.
  if (!node.open) {
    throw MenuError("DESIGN NODE " + std::to_string(setup.design_node) +
                    ": ITS SPRINKLER IS CLOSED (open = false)");
  }
  // Without a given design pressure the design sprinkler starts at what it needs, as a hand
  // calculation starts; a given one below that is refused (a node the demand-node check found
  // may need more than the described design node).
  const DesignBasis& basis = project.design;
  const SprinklerRequirement required =
      RequirementOf(basis, setup.design_k_factor, CoverageOf(basis, node));
  if (setup.design_pressure == 0) {
    if (!basis.Given()) {
      throw MenuError("NO DESIGN PRESSURE: GIVE design_pressure OR THE DESIGN BASIS");
    }
    setup.design_pressure = DesignStartPressure(required);
  } else if (setup.design_pressure < required.pressure - kPressureTolerance) {
    throw MenuError("DESIGN_PRESSURE " + Plain(setup.design_pressure) + " PSI IS BELOW THE " +
                    Fixed(DesignStartPressure(required), 2) +
                    " PSI THE DESIGN SPRINKLER AT NODE " + std::to_string(setup.design_node) +
                    " NEEDS");
  }
  return setup;
}

}  // namespace vork::menu
