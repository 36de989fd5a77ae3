// The pipe law as the calculation iterates it: a head difference dP drives the flow
// Q = (dP G)^0.5405 through a pipe of conductance G = C^1.85 d^4.87 / (4.52 L), 0.5405 standing
// for 1 / 1.85. Its inverse, dP = Q^(1 / 0.5405) / G, is the friction loss the calculated
// pressures hold; the Hazen-Williams form 4.52 Q^1.85 L / (C^1.85 d^4.87) differs from it by
// Q^0.00014, 0.06 percent at 100 gpm. Flows in gpm, diameters in inches, lengths in feet.
#pragma once

#include "network/hazen_williams.h"

namespace vork::menu {

// The law's constants, the calculation's decimals, in the double the layer works in.
using PipeLawConstants = HazenWilliams<double>;
inline constexpr double kPsiPerFoot = 1 / 2.31;  // water column: 0.433 psi per ft of rise

// psi lost over `length` ft of pipe of inside diameter `diameter` and C-factor `c_factor`
// carrying `flow` (its sign ignored), by the law the calculation iterates.
double HeldFrictionLoss(double flow, double c_factor, double diameter, double length);

}  // namespace vork::menu
