// The graph sheet of a water supply: pressure against flow with the flow axis drawn linear in
// Q^1.85, so that the supply line of a flow test is straight. Shows the static and the residual
// point, the supply line run down to the flow axis, the system demand, the demand with the hose
// allowance, and the safety margin as a vertical bar. Written as SVG text.
#pragma once

#include <string>
#include <vector>

#include "water_supply.h"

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

// The scale that holds the flow test (its supply line down to the axis where that is in
// reach) and the demand, with round flows and pressures at the ticks.
GraphScale ScaleFor(const SupplyDemand& demand);

std::string SupplyGraphSvg(const SupplyDemand& demand);

}  // namespace vork::menu
