// Supply curve, demand at the source and the safety margin.
#include "water_supply.h"

#include <cmath>

#include "results_report.h"
#include "text.h"

namespace vork::menu {
namespace {

// A margin rounded to the safe side, that is down: a shortfall grows away from zero.
double SafeSide(double value, double unit) { return std::floor(value / unit + 1e-9) * unit; }
double UpToHundredth(double value) { return std::ceil(value * 100.0 - 1e-9) / 100.0; }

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
  demand.required_pressure = pressure;
  demand.hose_allowance = supply.hose_allowance;
  demand.total_flow = static_cast<float>(static_cast<double>(flow) + supply.hose_allowance);
  demand.test = supply.test;
  if (!supply.test) return demand;
  demand.available_pressure = AvailablePressure(*supply.test, demand.total_flow);
  demand.margin =
      static_cast<float>(static_cast<double>(demand.available_pressure) - pressure);
  if (demand.available_pressure > 0) {
    demand.margin_percent =
        static_cast<float>(100.0 * demand.margin / demand.available_pressure);
  }
  return demand;
}

std::vector<SupplyDemand> DemandsAtSupplies(const Project& project, const ResultsFile& results) {
  std::vector<SupplyDemand> demands;
  const bool plain = results.header.calc_mode != 1;
  for (const SupplyResult& result : SupplyResults(results)) {
    const Supply* supply = project.FindSupply(result.node);
    if (supply == nullptr) continue;
    demands.push_back(
        DemandAtSupply(*supply, result.flow, plain ? supply->pressure : result.pressure));
  }
  return demands;
}

std::string Verdict(const SupplyDemand& demand) {
  if (!demand.test) return "NO WATER SUPPLY DATA";
  if (demand.Adequate()) return "SUPPLY ADEQUATE";
  return "SUPPLY INSUFFICIENT BY " + Fixed(UpToHundredth(-static_cast<double>(demand.margin)), 2) +
         " PSI";
}

std::string MarginText(const SupplyDemand& demand) {
  if (!demand.test) return "NO WATER SUPPLY DATA";
  std::string text = Fixed(SafeSide(demand.margin, 0.01), 2) + " PSI";
  if (demand.margin_percent) {
    text += " (" + Fixed(SafeSide(*demand.margin_percent, 0.1), 1) +
            " PERCENT OF THE AVAILABLE PRESSURE)";
  }
  return text;
}

}  // namespace vork::menu
