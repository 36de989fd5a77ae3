// The water supply against the system's demand: the pressure a supply gives at a flow by its
// flow test, the demand at the source with the hose allowance, and the safety margin between.
// Pressures in psi, flows in gpm.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "menu/project/project.h"
#include "menu/results/results_reader.h"
#include "network/hazen_williams.h"

namespace vork::menu {

// Supply pressure falls off with flow to the power 1.85, as the friction in the mains feeding it:
// drawn against Q^1.85 the supply line is straight.
inline constexpr double kSupplyCurveExponent = HazenWilliams<double>::kLossExponent;

// Pressure the supply gives at `flow` by its flow test; 0 beyond the flow that spends it.
float AvailablePressure(const FlowTest& test, float flow);
// The flow at which the supply line reaches 0 psi.
float FlowAtZeroPressure(const FlowTest& test);

// One supply's demand and what its water supply has to give against it. The pressures stand
// as the report states them, each to the hundredth on the safe side: the required pressure
// rounded up, the available pressure rounded down, and the margin their difference, so that
// the figures on the sheet check by hand and never make the supply look better than it is.
struct SupplyDemand {
  int node = 0;                 // the supply node as the description numbers it
  SupplyModel model = SupplyModel::kPressure;
  float system_flow = 0;        // gpm the sprinkler system takes at the source
  float required_pressure = 0;  // psi the system needs there
  float hose_allowance = 0;     // gpm
  float hose_inside = 0;        // its parts, where the design basis gives them
  float hose_outside = 0;
  float total_flow = 0;         // system flow and hose allowance
  std::optional<FlowTest> test;
  float available_pressure = 0;         // at the total flow, by the flow test
  float margin = 0;                     // available minus required
  std::optional<float> margin_percent;  // of the available pressure; none when that is 0
  // A supply taken as its test curve: the cushion taken off the curve, which is the margin the
  // operating point keeps by the way it is calculated.
  Cushion cushion;

  bool Adequate() const { return test && margin >= 0; }
};

// The demand at a supply that takes `flow` at `pressure`.
SupplyDemand DemandAtSupply(const Supply& supply, float flow, float pressure);
// The operating point of a supply taken as its test curve: the static node of the calculated
// network delivers `total_flow` (the hose demand in it), and the supply node stands at
// `pressure`.
SupplyDemand DemandAtCurveSupply(const Supply& held, float total_flow, float pressure,
                                 const Cushion& cushion);

// Every supply's demand from a converged calculation: in a design-node calculation the source
// pressure and inflow it found; in a plain one the pressure given and the flow it found, or
// for a supply taken as its curve the operating point. `project` is the network calculated.
std::vector<SupplyDemand> DemandsAtSupplies(const Project& project, const ResultsFile& results);

// The verdict in words: "SUPPLY ADEQUATE", "SUPPLY INSUFFICIENT BY 3.27 PSI", or
// "NO WATER SUPPLY DATA"; for a supply taken as its curve "OPERATING POINT ON THE SUPPLY CURVE".
std::string Verdict(const SupplyDemand& demand);
// "12.34 PSI (15.2 PERCENT OF THE AVAILABLE PRESSURE)", or "-3.27 PSI (...)" when short; for a
// supply taken as its test curve the cushion taken off it ("5 PSI, THE CUSHION TAKEN OFF THE
// TEST CURVE"), its figures' rounding left out.
std::string MarginText(const SupplyDemand& demand);

}  // namespace vork::menu
