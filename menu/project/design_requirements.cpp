// The flow and pressure each open sprinkler needs, and the sprinklers the design area needs.
#include "menu/project/design_requirements.h"

#include <algorithm>
#include <cmath>

namespace vork::menu {

float CoverageOf(const DesignBasis& basis, const ProjectNode& node) {
  return node.coverage > 0 ? node.coverage : basis.coverage;
}

SprinklerRequirement RequirementOf(const DesignBasis& basis, float k_factor, float coverage) {
  SprinklerRequirement required;
  required.pressure = basis.min_pressure;
  if (!basis.Given() || k_factor <= 0) return required;
  const double flow = static_cast<double>(basis.density) * coverage;
  const double pressure = (flow / k_factor) * (flow / k_factor);
  required.flow = static_cast<float>(flow);
  required.pressure = static_cast<float>(std::max<double>(basis.min_pressure, pressure));
  return required;
}

double RoundedUp(float value) {
  return std::max(0.0, std::ceil(static_cast<double>(value) * 100.0 - 1e-4) / 100.0);
}

float DesignStartPressure(const SprinklerRequirement& requirement) {
  return static_cast<float>(RoundedUp(requirement.pressure));
}

int SprinklersForArea(const DesignBasis& basis) {
  if (!basis.Given() || basis.coverage <= 0) return 0;
  return static_cast<int>(std::ceil(static_cast<double>(basis.area) / basis.coverage - 1e-6));
}

}  // namespace vork::menu
