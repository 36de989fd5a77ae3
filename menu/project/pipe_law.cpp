// The friction loss of the calculation's flow law, inverted.
#include "menu/project/pipe_law.h"

#include <cmath>

namespace vork::menu {

double HeldFrictionLoss(double flow, double c_factor, double diameter, double length) {
  using Law = PipeLawConstants;
  const double conductance = std::pow(c_factor, Law::kLossExponent) *
                             std::pow(diameter, Law::kDiameterExponent) /
                             (Law::kFrictionFactor * length);
  return std::pow(std::fabs(flow), 1.0 / Law::kFlowExponent) / conductance;
}

}  // namespace vork::menu
