// The graph sheet of a water supply: pressure against flow with the flow axis drawn linear in
// Q^1.85, so that the supply line of a flow test is straight. Shows the static and the residual
// point, the supply line with the cushion the design basis asks as a band under it, the system
// demand, the demand with the hose allowance and the safety margin as a vertical bar; where the
// project has fire pumps, each pump's curve (churn, rated and 150 percent points), the supply
// and the pump together, and the pump's discharge as calculated. The flow axis runs to about
// twice the total demand, where the demand can be read. No label stands on another or on a
// marker: each takes the first free place round its point, and points that would meet share
// one marker. Written as SVG text.
#pragma once

#include <string>
#include <vector>

#include "menu/report/label_boxes.h"
#include "menu/project/project.h"
#include "menu/results/water_supply.h"

namespace vork::menu {

// Where the graph puts a flow and a pressure, in the SVG's own units (its viewBox).
struct GraphScale {
  static constexpr double kWidth = 680, kHeight = 470;  // the whole drawing
  static constexpr double kLeft = 64, kTop = 18;        // the plot area inside it
  static constexpr double kPlotWidth = 596, kPlotHeight = 400;

  float max_flow = 0;      // gpm at the right edge
  float max_pressure = 0;  // psi at the top
  float flow_step = 0;     // gpm between the flow ticks
  float pressure_step = 0;

  double X(double flow) const;
  double Y(double pressure) const;
};

// A fire pump fed from the supply, with what the calculation found at it.
struct GraphPump {
  Pump pump;
  int number = 0;  // counted from 1 as the description lists the pumps
  int suction = 0, discharge = 0;
  float flow = 0;   // gpm through it
  float boost = 0;  // psi between its ends, as calculated
  float discharge_pressure = 0;

  // The boost of its straight characteristic at `flow`; 0 beyond the flow that spends it.
  double BoostAt(double flow) const;
  double FlowAtPercent(double percent) const { return pump.rated_flow * percent / 100; }
};

// The scale that holds the demand at about twice the total, the static pressure and, with
// pumps, the supply and the pump together at no flow, with round flows and pressures at the
// ticks.
GraphScale ScaleFor(const SupplyDemand& demand, const std::vector<GraphPump>& pumps = {});

struct SupplyGraph {
  std::string svg;
  std::vector<Box> boxes;  // every label and marker, none meeting another
};

SupplyGraph DrawSupplyGraph(const SupplyDemand& demand, const Cushion& cushion = {},
                            const std::vector<GraphPump>& pumps = {});
inline std::string SupplyGraphSvg(const SupplyDemand& demand) {
  return DrawSupplyGraph(demand).svg;
}

}  // namespace vork::menu
