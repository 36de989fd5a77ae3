// Drawing the water supply graph as SVG.
#include "supply_graph.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "text.h"

namespace vork::menu {
namespace {

// Round steps between ticks (1, 2, 2.5 and 5 times a power of ten, from 5 up); the scale takes
// the first that leaves at most 10 intervals, so that the ticks are at most 10 whatever flow the
// results hold.
constexpr double kStepMantissas[] = {1, 2, 2.5, 5};
constexpr double kSmallestStep = 5;
constexpr int kMaxIntervals = 10;
// A supply line that would reach the axis beyond this many times the flows of interest is
// drawn to the right edge: the demand would shrink to a corner of the sheet.
constexpr float kAxisReach = 3;
constexpr double kMinLabelGap = 26;  // SVG units between two flow labels

float StepFor(float span) {
  // Powers of ten up to the largest float: the loop ends for any span, an infinite one too.
  double power = 1;
  for (int exponent = 0; exponent <= 38; ++exponent, power *= 10) {
    for (const double mantissa : kStepMantissas) {
      const double step = mantissa * power;
      if (step >= kSmallestStep && span / step <= kMaxIntervals) return static_cast<float>(step);
    }
  }
  return std::numeric_limits<float>::max();
}

// The number of steps from 0 to the top of a scale: at most kMaxIntervals.
int Intervals(float top, float step) {
  const double intervals = static_cast<double>(top) / step;
  if (!(intervals > 0)) return 0;
  return intervals >= kMaxIntervals ? kMaxIntervals : static_cast<int>(std::lround(intervals));
}

float RoundUp(float value, float step) { return std::ceil(value / step) * step; }

std::string N(double value) { return Fixed(value, 2); }

std::string Line(const char* id_or_class, double x1, double y1, double x2, double y2) {
  return "<line " + std::string(id_or_class) + " x1=\"" + N(x1) + "\" y1=\"" + N(y1) +
         "\" x2=\"" + N(x2) + "\" y2=\"" + N(y2) + "\"/>\n";
}

std::string Text(const std::string& attributes, double x, double y, const std::string& text) {
  return "<text " + attributes + " x=\"" + N(x) + "\" y=\"" + N(y) + "\">" + text + "</text>\n";
}

// A point of the graph with its letter; the legend below the graph tells the letters' values.
std::string Point(const char* id, double x, double y, const char* letter, double dx, double dy) {
  return "<circle id=\"" + std::string(id) + "\" class=\"point\" cx=\"" + N(x) + "\" cy=\"" +
         N(y) + "\" r=\"4\"/>\n" +
         Text("class=\"tag\" text-anchor=\"middle\"", x + dx, y + dy + 4, letter);
}

}  // namespace

double GraphScale::X(double flow) const {
  return kLeft + kPlotWidth * std::pow(std::max(flow, 0.0) / max_flow, kSupplyCurveExponent);
}

double GraphScale::Y(double pressure) const {
  return kTop + kPlotHeight * (1.0 - pressure / max_pressure);
}

GraphScale ScaleFor(const SupplyDemand& demand) {
  float flow = std::max(demand.total_flow, demand.system_flow);
  float pressure = demand.required_pressure;
  if (demand.test) {
    const float zero_flow = FlowAtZeroPressure(*demand.test);
    flow = std::max(flow, demand.test->flow);
    if (zero_flow <= kAxisReach * flow) flow = std::max(flow, zero_flow);
    pressure = std::max(pressure, demand.test->static_pressure);
  }
  flow = std::max(flow * 1.05f, 1.0f);
  pressure = std::max(pressure * 1.1f, 1.0f);
  GraphScale scale;
  scale.flow_step = StepFor(flow);
  scale.max_flow = RoundUp(flow, scale.flow_step);
  scale.pressure_step = StepFor(pressure);
  scale.max_pressure = RoundUp(pressure, scale.pressure_step);
  return scale;
}

std::string SupplyGraphSvg(const SupplyDemand& demand) {
  const GraphScale s = ScaleFor(demand);
  const double left = GraphScale::kLeft, top = GraphScale::kTop;
  const double right = left + GraphScale::kPlotWidth, bottom = top + GraphScale::kPlotHeight;
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"supply-graph\" viewBox=\"0 0 " +
                    N(GraphScale::kWidth) + " " + N(GraphScale::kHeight) +
                    "\" role=\"img\" aria-label=\"Water supply graph, supply node " +
                    std::to_string(demand.node) + "\">\n";
  // Grid and ticks: round flows stand closer together at the left, as Q^1.85 spreads them.
  double last_label = -1e9;
  // Ticks by count: a step added to a float that no longer changes it would never end a loop.
  const int flow_ticks = Intervals(s.max_flow, s.flow_step);
  for (int tick = 1; tick <= flow_ticks; ++tick) {
    const double q = static_cast<double>(tick) * s.flow_step;
    const double x = s.X(q);
    svg += Line("class=\"grid\"", x, top, x, bottom);
    svg += Line("class=\"flow-tick\"", x, bottom, x, bottom + 5);
    if (x - last_label >= kMinLabelGap || tick == flow_ticks) {
      svg += Text("class=\"flow-label\" text-anchor=\"middle\"", x, bottom + 17, Fixed(q, 0));
      last_label = x;
    }
  }
  const int pressure_ticks = Intervals(s.max_pressure, s.pressure_step);
  for (int tick = 0; tick <= pressure_ticks; ++tick) {
    const double p = static_cast<double>(tick) * s.pressure_step;
    const double y = s.Y(p);
    if (p > 0) svg += Line("class=\"grid\"", left, y, right, y);
    svg += Line("class=\"pressure-tick\"", left - 5, y, left, y);
    svg += Text("class=\"pressure-label\" text-anchor=\"end\"", left - 8, y + 4, Fixed(p, 0));
  }
  svg += Text("class=\"flow-label\" text-anchor=\"end\"", left - 8, bottom + 17, "0");
  svg += Line("class=\"axis\"", left, bottom, right, bottom);
  svg += Line("class=\"axis\"", left, top, left, bottom);
  svg += Text("class=\"axis-title\" text-anchor=\"middle\"", left + GraphScale::kPlotWidth / 2,
              bottom + 40, "FLOW, GPM (SCALE LINEAR IN FLOW TO THE POWER 1.85)");
  svg += "<text class=\"axis-title\" text-anchor=\"middle\" transform=\"translate(16 " +
         N(top + GraphScale::kPlotHeight / 2) + ") rotate(-90)\">PRESSURE, PSI</text>\n";

  if (demand.test) {
    const FlowTest& t = *demand.test;
    // The supply line from the static pressure down to the axis, or to the right edge.
    const float end_flow = std::min(FlowAtZeroPressure(t), s.max_flow);
    svg += Line("id=\"supply-line\"", s.X(0), s.Y(t.static_pressure), s.X(end_flow),
                s.Y(AvailablePressure(t, end_flow)));
    svg += Point("static", s.X(0), s.Y(t.static_pressure), "S", 10, -10);
    svg += Point("residual", s.X(t.flow), s.Y(t.residual_pressure), "R", 10, -10);
    const double x = s.X(demand.total_flow);
    svg += Line(demand.Adequate() ? "id=\"margin\" class=\"adequate\""
                                  : "id=\"margin\" class=\"short\"",
                x, s.Y(demand.required_pressure), x, s.Y(demand.available_pressure));
    // A's letter stands to its right, level with it: clear of the bar, and of S's letter above
    // the static point where a small demand sits near the pressure axis.
    svg += Point("available", x, s.Y(demand.available_pressure), "A", 12, 0);
  }
  const bool above = !demand.test || demand.available_pressure >= demand.required_pressure;
  svg += Point("demand", s.X(demand.system_flow), s.Y(demand.required_pressure), "D", -10,
               above ? 10 : -10);
  svg += Point("demand-hose", s.X(demand.total_flow), s.Y(demand.required_pressure), "H", 10,
               above ? 10 : -10);
  svg += "</svg>\n";
  return svg;
}

}  // namespace vork::menu
