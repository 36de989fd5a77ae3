// Supply curve, demand at the source and the safety margin.
#include "menu/results/water_supply.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "menu/results/node_results.h"
#include "menu/results/results_report.h"
#include "menu/common/text.h"

namespace vork::menu {
namespace {

// Hundredths of a psi to the safe side. The slack of a hundredth of a hundredth keeps a value
// that single precision holds a hair off its hundredth (74.37 as 74.36999) at that hundredth.
constexpr double kSlack = 0.01;
// A pressure read from a results file is taken within a billion psi, far beyond any a sprinkler
// system sees, so that its hundredths and their differences are whole numbers a long holds.
constexpr double kLargestPsi = 1e9;
double Bounded(float psi) { return std::isnan(psi) ? 0.0 : std::clamp<double>(psi, -kLargestPsi, kLargestPsi); }
long HundredthsDown(float psi) { return std::lround(std::floor(Bounded(psi) * 100.0 + kSlack)); }
long HundredthsUp(float psi) { return std::lround(std::ceil(Bounded(psi) * 100.0 - kSlack)); }

}  // namespace

float AvailablePressure(const FlowTest& test, float flow) {
  const double drop = static_cast<double>(test.static_pressure) - test.residual_pressure;
  const double ratio = std::fabs(static_cast<double>(flow)) / test.flow;
  const double pressure = test.static_pressure - drop * std::pow(ratio, kSupplyCurveExponent);
  return static_cast<float>(pressure > 0 ? pressure : 0.0);
}

float FlowAtZeroPressure(const FlowTest& test) {
  const double drop = static_cast<double>(test.static_pressure) - test.residual_pressure;
  return static_cast<float>(
      test.flow * std::pow(test.static_pressure / drop, 1.0 / kSupplyCurveExponent));
}

SupplyDemand DemandAtSupply(const Supply& supply, float flow, float pressure) {
  SupplyDemand demand;
  demand.node = supply.node;
  demand.system_flow = flow;
  const long required = HundredthsUp(pressure);
  demand.required_pressure = static_cast<float>(required / 100.0);
  demand.hose_allowance = supply.hose_allowance;
  demand.hose_inside = supply.hose_inside;
  demand.hose_outside = supply.hose_outside;
  demand.total_flow = static_cast<float>(static_cast<double>(flow) + supply.hose_allowance);
  demand.test = supply.test;
  if (!supply.test) return demand;
  const long available = HundredthsDown(AvailablePressure(*supply.test, demand.total_flow));
  demand.available_pressure = static_cast<float>(available / 100.0);
  demand.margin = static_cast<float>((available - required) / 100.0);
  if (available > 0) {
    demand.margin_percent = static_cast<float>(100.0 * (available - required) / available);
  }
  return demand;
}

SupplyDemand DemandAtCurveSupply(const Supply& held, float total_flow, float pressure,
                                 const Cushion& cushion) {
  Supply supply = held;
  supply.node = held.curve_of;
  const float system_flow =
      static_cast<float>(static_cast<double>(total_flow) - held.hose_allowance);
  SupplyDemand demand = DemandAtSupply(supply, system_flow, pressure);
  demand.model = SupplyModel::kCurve;
  demand.cushion = cushion;
  return demand;
}

std::vector<SupplyDemand> DemandsAtSupplies(const Project& project, const ResultsFile& results) {
  std::vector<SupplyDemand> demands;
  const bool plain = results.header.calc_mode != 1;
  // The node table only for a supply taken as its test curve, whose node it reads.
  std::optional<std::map<int, NodeResult>> nodes;
  for (const SupplyResult& result : SupplyResults(results)) {
    const Supply* supply = project.FindSupply(result.node);
    if (supply == nullptr) continue;
    if (supply->curve_of != 0) {
      if (!nodes) nodes = NodeResults(results);
      const auto node = nodes->find(supply->curve_of);
      if (node == nodes->end()) continue;
      demands.push_back(DemandAtCurveSupply(*supply, result.flow, node->second.pressure,
                                            project.design.cushion));
      continue;
    }
    demands.push_back(
        DemandAtSupply(*supply, result.flow, plain ? supply->pressure : result.pressure));
  }
  return demands;
}

std::string Verdict(const SupplyDemand& demand) {
  if (!demand.test) return "NO WATER SUPPLY DATA";
  if (demand.model == SupplyModel::kCurve) return "OPERATING POINT ON THE SUPPLY CURVE";
  if (demand.Adequate()) return "SUPPLY ADEQUATE";
  return "SUPPLY INSUFFICIENT BY " + Fixed(-demand.margin, 2) + " PSI";
}

std::string MarginText(const SupplyDemand& demand) {
  if (!demand.test) return "NO WATER SUPPLY DATA";
  if (demand.model == SupplyModel::kCurve) {
    switch (demand.cushion.kind) {
      case Cushion::Kind::kNone: return "0 PSI: THE OPERATING POINT LIES ON THE TEST CURVE";
      case Cushion::Kind::kPsi:
        return Plain(demand.cushion.value) + " PSI, THE CUSHION TAKEN OFF THE TEST CURVE";
      case Cushion::Kind::kPercent:
        return Plain(demand.cushion.value) +
               " PERCENT OF THE AVAILABLE PRESSURE, THE CUSHION TAKEN OFF THE TEST CURVE";
    }
  }
  std::string text = Fixed(demand.margin, 2) + " PSI";
  if (demand.margin_percent) {
    std::string percent = Fixed(*demand.margin_percent, 1);
    if (percent == "-0.0") percent = "0.0";
    text += " (" + percent + " PERCENT OF THE AVAILABLE PRESSURE)";
  }
  return text;
}

}  // namespace vork::menu
