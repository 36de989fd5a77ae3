// Building the curve model's static node and curve element.
#include "menu/project/supply_curve.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "menu/project/c_factor_codes.h"
#include "menu/project/pipe_law.h"

namespace vork::menu {
namespace {

constexpr int kMaxNodeNumber = 32767;
constexpr int kReservedNodeNumber = 10000;

// A node number no node of the project has: above the highest, or below it when the numbers
// run to their end.
int FreeNodeNumber(const std::set<int>& taken) {
  for (int n = taken.empty() ? 1 : *taken.rbegin() + 1; n <= kMaxNodeNumber; ++n) {
    if (n != kReservedNodeNumber && taken.count(n) == 0) return n;
  }
  for (int n = kMaxNodeNumber; n >= 1; --n) {
    if (n != kReservedNodeNumber && taken.count(n) == 0) return n;
  }
  return 0;
}

}  // namespace

HeldCurve CurveLessCushion(const FlowTest& test, const Cushion& cushion) {
  HeldCurve curve{test.static_pressure,
                  static_cast<double>(test.static_pressure) - test.residual_pressure};
  if (cushion.kind == Cushion::Kind::kPsi) {
    curve.static_pressure -= cushion.value;
  } else if (cushion.kind == Cushion::Kind::kPercent) {
    const double kept = 1.0 - cushion.value / 100.0;
    curve.static_pressure *= kept;
    curve.drop *= kept;
  }
  return curve;
}

double CurveElementLength(double test_flow, double drop) {
  const double c = CFactorOfTypeCode(kCurveTypeCode, 120);
  using Law = PipeLawConstants;
  const double factor = std::pow(c, Law::kLossExponent) / Law::kFrictionFactor;
  const double conductance = std::pow(test_flow, 1.0 / Law::kFlowExponent) / drop;
  return factor * std::pow(static_cast<double>(kCurveDiameter), Law::kDiameterExponent) /
         conductance;
}

Project NetworkForCalculation(Project described) {
  Project project = std::move(described);
  // The numbers taken, gathered only where a supply is taken as its curve.
  std::set<int> taken;
  for (Supply& supply : project.supplies) {
    if (supply.model != SupplyModel::kCurve || !supply.test) continue;
    if (taken.empty()) {
      for (const ProjectNode& node : project.nodes) taken.insert(node.number);
    }
    const HeldCurve curve = CurveLessCushion(*supply.test, project.design.cushion);
    const int held = FreeNodeNumber(taken);
    taken.insert(held);
    for (ProjectNode& node : project.nodes) {
      if (node.number == supply.node) {
        node.outflow = static_cast<float>(static_cast<double>(node.outflow) +
                                          supply.hose_allowance);
      }
    }
    project.nodes.push_back(ProjectNode{held, supply.elevation, 0, 0});
    ProjectElement element;
    element.kind = ElementKind::kSupplyCurve;
    element.from = held;
    element.to = supply.node;
    element.diameter = kCurveDiameter;
    element.type = kCurveTypeCode;
    element.c_factor = CFactorOfTypeCode(kCurveTypeCode, 120);
    element.length = static_cast<float>(CurveElementLength(supply.test->flow, curve.drop));
    element.equivalent_length = element.length;
    element.calculation_length = element.length;
    project.elements.push_back(element);
    supply.curve_of = supply.node;
    supply.node = held;
    supply.pressure = static_cast<float>(curve.static_pressure);
  }
  return project;
}

}  // namespace vork::menu
