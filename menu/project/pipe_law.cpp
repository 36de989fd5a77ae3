// The friction loss of the calculation's flow law, inverted.
#include "menu/project/pipe_law.h"

#include <cmath>

namespace vork::menu {

double HeldFrictionLoss(double flow, double c_factor, double diameter, double length) {
  const double conductance = std::pow(c_factor, kCExponent) *
                             std::pow(diameter, kDiameterExponent) /
                             (kHazenWilliamsDivisor * length);
  return std::pow(std::fabs(flow), 1.0 / kFlowExponent) / conductance;
}

}  // namespace vork::menu
