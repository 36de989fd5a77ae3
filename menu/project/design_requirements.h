// What the design basis asks of each open sprinkler: the flow of the density over the area the
// sprinkler protects, at no less than the least pressure; and of the design area: enough open
// sprinklers to cover it. Flows in gpm, pressures in psi, areas in sq ft.
#pragma once

#include "menu/project/project.h"

namespace vork::menu {

// A sprinkler meets its flow and pressure within these, as the demand-node check takes a
// sprinkler this close to the design pressure as at it.
inline constexpr float kFlowTolerance = 0.01f;      // gpm
inline constexpr float kPressureTolerance = 0.01f;  // psi

struct SprinklerRequirement {
  float flow = 0;      // density x coverage; 0 without a design basis
  float pressure = 0;  // the larger of the least pressure and (flow / K)^2
};

// The area a node's sprinkler protects: its own coverage, else the design basis's (0: none).
float CoverageOf(const DesignBasis& basis, const ProjectNode& node);

SprinklerRequirement RequirementOf(const DesignBasis& basis, float k_factor, float coverage);

// A required flow or pressure as the sheets state it: rounded up to the hundredth. The slack
// keeps a value that single precision holds a hair above its hundredth (7 as 7.0000001) at it.
double RoundedUp(float value);

// The pressure a design-node calculation holds the design sprinkler at when the description
// gives none: its required pressure, rounded up to the hundredth as a hand calculation starts.
float DesignStartPressure(const SprinklerRequirement& requirement);

// The open sprinklers the design area needs at the design basis's coverage: area / coverage,
// a fraction counting as one more, as the installation standard counts them. 0 where the basis
// gives no coverage of its own (each sprinkler's own coverage then adds up to the area).
int SprinklersForArea(const DesignBasis& basis);

}  // namespace vork::menu
