// The operating point of a plain calculation: a supply written with supply_model = "curve" is
// calculated as the water supply its flow test describes. The network the calculation gets
// holds a node at the test's static pressure (less the cushion the design basis asks) and joins
// it to the supply node through an element whose friction loss is the fall of the test curve,
// (static - residual) x (Q / test flow)^1.85; the hose demand leaves at the supply node. The
// flows and pressures found are then those the water supply gives.
#pragma once

#include "menu/project/project.h"

namespace vork::menu {

// The curve element as the calculation takes it: a pipe of this inside diameter and C-factor
// code whose length gives the test curve's loss. Wide, so that its velocity never flags.
inline constexpr float kCurveDiameter = 24;  // in
inline constexpr int kCurveTypeCode = 3;     // C 120

// The test curve less the cushion: a cushion in psi lowers the static and residual pressures by
// it; one in percent scales both, so that every point of the curve keeps that share in hand.
struct HeldCurve {
  double static_pressure = 0;  // psi held at the static node
  double drop = 0;             // psi lost through the curve element at the test flow
};
HeldCurve CurveLessCushion(const FlowTest& test, const Cushion& cushion);

// The length of the curve element whose loss at the test flow is `drop`, as the calculation's
// pipe law gives it (a head difference dP drives the flow (dP G)^0.5405, G the pipe's
// conductance), so that the element passes exactly through the test's residual point.
double CurveElementLength(double test_flow, double drop);

// The network of the described project as the calculation gets it: unchanged where no supply
// is taken as its curve.
Project NetworkForCalculation(Project described);

}  // namespace vork::menu
