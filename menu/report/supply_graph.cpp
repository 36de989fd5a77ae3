// Drawing the water supply graph as SVG.
#include "menu/report/supply_graph.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "menu/report/report_figures.h"
#include "menu/common/text.h"

namespace vork::menu {
namespace {

// Round steps between ticks (1, 2, 2.5 and 5 times a power of ten, from 5 psi and from 1 gpm
// up, so that the smallest demand still has its axis at twice it); the scale takes the first
// that leaves at most 10 intervals, so that the ticks are at most 10 whatever the results hold.
constexpr double kStepMantissas[] = {1, 2, 2.5, 5};
constexpr double kSmallestPressureStep = 5, kSmallestFlowStep = 1;
constexpr int kMaxIntervals = 10;
// The flow axis: twice the total demand, so that the demand stands in the graph's first half
// and the supply beyond it can still be read.
constexpr float kDemandsOnTheAxis = 2;
constexpr int kCurveSamples = 48;  // points of a curve drawn through the plot
constexpr double kMarkerRadius = 4;
constexpr double kLetterSize = 12, kTickSize = 11, kNoteSize = 10;

float StepFor(float span, double smallest) {
  // Powers of ten up to the largest float: the loop ends for any span, an infinite one too.
  double power = 1;
  for (int exponent = 0; exponent <= 38; ++exponent, power *= 10) {
    for (const double mantissa : kStepMantissas) {
      const double step = mantissa * power;
      if (step >= smallest && span / step <= kMaxIntervals) return static_cast<float>(step);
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
  return "<line " + std::string(id_or_class) + " x1=\"" + N(x1) + "\" y1=\"" + N(y1) + "\" x2=\"" +
         N(x2) + "\" y2=\"" + N(y2) + "\"/>\n";
}

std::string BoxAttribute(const Box& b) {
  return " data-box=\"" + N(b.x0) + " " + N(b.y0) + " " + N(b.x1) + " " + N(b.y1) + "\"";
}

// A text whose box is `box`, its baseline where the box's line puts it.
std::string Text(const std::string& cls, const Box& box, const std::string& text) {
  const double size = box.Height() / 1.2;
  return "<text class=\"" + cls + "\"" + BoxAttribute(box) + " x=\"" + N((box.x0 + box.x1) / 2) +
         "\" y=\"" + N(box.y0 + size * 0.96) + "\" text-anchor=\"middle\">" + text + "</text>\n";
}

// A point of the graph: its marker, and the letters of the points it stands for.
struct GraphPoint {
  std::string id;
  double x = 0, y = 0;
  std::string letters;
  std::vector<std::string> also;  // ids of points that share the marker
  Box marker;
};

class Drawing {
 public:
  explicit Drawing(const GraphScale& scale) : s_(scale) {}

  void Point(const std::string& id, double flow, double pressure, const std::string& letter) {
    const double x = s_.X(flow), y = s_.Y(pressure);
    const double r = kMarkerRadius + 0.5;
    const Box marker{x - r, y - r, x + r, y + r};
    for (GraphPoint& p : points_) {
      if (p.marker.Overlaps(marker)) {
        p.letters += ", " + letter;
        p.also.push_back(id);
        return;
      }
    }
    points_.push_back({id, x, y, letter, {}, marker});
  }

  // A text at a fixed place: kept only where it meets nothing placed before.
  bool Label(const std::string& cls, double size, double cx, double cy, const std::string& text,
             bool bold = false) {
    const Box box = TextBox(text, size, cx, cy, bold);
    if (!field_.Free(box)) return false;
    field_.Add(box);
    svg_ += Text(cls, box, text);
    return true;
  }

  // Markers, then each point's letters in the first free place round it within the plot.
  std::string Points() {
    std::string svg;
    for (const GraphPoint& p : points_) {
      field_.Add(p.marker);
      svg += "<circle id=\"" + p.id + "\" class=\"point\"" + BoxAttribute(p.marker) + " cx=\"" +
             N(p.x) + "\" cy=\"" + N(p.y) + "\" r=\"" + N(kMarkerRadius) + "\"/>\n";
      for (const std::string& also : p.also) {
        svg += "<g id=\"" + also + "\" class=\"shared-point\" data-at=\"" + p.id + "\"/>\n";
      }
    }
    const Box plot{0, 0, GraphScale::kWidth, GraphScale::kHeight};
    const double kWays[][2] = {{1, -1}, {1, 1}, {-1, -1}, {-1, 1},
                               {0, -1}, {0, 1}, {1, 0},   {-1, 0}};
    for (const GraphPoint& p : points_) {
      const double w = TextWidth(p.letters, kLetterSize, true), h = LineHeight(kLetterSize);
      bool placed = false;
      for (const double reach : {kMarkerRadius + 1.5, kMarkerRadius + 8, kMarkerRadius + 16}) {
        for (const auto& way : kWays) {
          const double cx = p.x + way[0] * (reach + w / 2), cy = p.y + way[1] * (reach + h / 2);
          const Box box{cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2};
          if (!box.Inside(plot) || !field_.Free(box)) continue;
          field_.Add(box);
          svg += Text("tag", box, p.letters);
          placed = true;
          break;
        }
        if (placed) break;
      }
    }
    return svg;
  }

  std::string& svg() { return svg_; }
  const std::vector<Box>& boxes() const { return field_.Boxes(); }

 private:
  const GraphScale& s_;
  BoxField field_;
  std::vector<GraphPoint> points_;
  std::string svg_;
};

// A curve through the plot, sampled; pressures below 0 end it.
template <typename Pressure>
std::string Curve(const GraphScale& s, const char* id_and_class, double end_flow,
                  Pressure pressure) {
  std::string points;
  for (int i = 0; i <= kCurveSamples; ++i) {
    const double q = end_flow * i / kCurveSamples;
    const double p = pressure(q);
    if (!(p >= 0)) break;
    points += (points.empty() ? "" : " ") + N(s.X(q)) + "," + N(s.Y(p));
  }
  return "<polyline " + std::string(id_and_class) + " points=\"" + points + "\"/>\n";
}

double LessCushion(const Cushion& cushion, double pressure) {
  if (cushion.kind == Cushion::Kind::kPsi) return pressure - cushion.value;
  if (cushion.kind == Cushion::Kind::kPercent) return pressure * (1 - cushion.value / 100.0);
  return pressure;
}

}  // namespace

double GraphPump::BoostAt(double q) const {
  const double boost =
      pump.churn_pressure -
      (static_cast<double>(pump.churn_pressure) - pump.rated_pressure) * q / pump.rated_flow;
  return boost > 0 ? boost : 0.0;
}

double GraphScale::X(double flow) const {
  return kLeft + kPlotWidth * std::pow(std::max(flow, 0.0) / max_flow, kSupplyCurveExponent);
}

double GraphScale::Y(double pressure) const {
  return kTop + kPlotHeight * (1.0 - pressure / max_pressure);
}

GraphScale ScaleFor(const SupplyDemand& demand, const std::vector<GraphPump>& pumps) {
  float flow = kDemandsOnTheAxis * std::max(demand.total_flow, demand.system_flow);
  float pressure = demand.required_pressure;
  const float supply_at_churn = demand.test ? demand.test->static_pressure : 0.0f;
  if (demand.test) pressure = std::max(pressure, demand.test->static_pressure);
  for (const GraphPump& p : pumps) {
    pressure = std::max({pressure, supply_at_churn + p.pump.churn_pressure, p.discharge_pressure});
  }
  flow = std::max(flow, 1.0f);
  pressure = std::max(pressure * 1.1f, 1.0f);
  GraphScale scale;
  scale.flow_step = StepFor(flow, kSmallestFlowStep);
  scale.max_flow = RoundUp(flow, scale.flow_step);
  scale.pressure_step = StepFor(pressure, kSmallestPressureStep);
  scale.max_pressure = RoundUp(pressure, scale.pressure_step);
  return scale;
}

SupplyGraph DrawSupplyGraph(const SupplyDemand& demand, const Cushion& cushion,
                            const std::vector<GraphPump>& pumps) {
  const GraphScale s = ScaleFor(demand, pumps);
  const double left = GraphScale::kLeft, top = GraphScale::kTop;
  const double right = left + GraphScale::kPlotWidth, bottom = top + GraphScale::kPlotHeight;
  Drawing d(s);
  std::string& svg = d.svg();
  svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"supply-graph\" viewBox=\"0 0 " +
        N(GraphScale::kWidth) + " " + N(GraphScale::kHeight) +
        "\" role=\"img\" aria-label=\"Water supply graph, supply node " +
        std::to_string(demand.node) + "\" data-max-flow=\"" + N(s.max_flow) +
        "\" data-total-demand=\"" + N(demand.total_flow) + "\">\n";
  // Ticks by count: a step added to a float that no longer changes it would never end a loop.
  const int flow_ticks = Intervals(s.max_flow, s.flow_step);
  for (int tick = 1; tick <= flow_ticks; ++tick) {
    const double x = s.X(static_cast<double>(tick) * s.flow_step);
    svg += Line("class=\"grid\"", x, top, x, bottom);
    svg += Line("class=\"flow-tick\"", x, bottom, x, bottom + 5);
  }
  const int pressure_ticks = Intervals(s.max_pressure, s.pressure_step);
  for (int tick = 0; tick <= pressure_ticks; ++tick) {
    const double p = static_cast<double>(tick) * s.pressure_step;
    const double y = s.Y(p);
    if (p > 0) svg += Line("class=\"grid\"", left, y, right, y);
    svg += Line("class=\"pressure-tick\"", left - 5, y, left, y);
    const std::string text = vork::menu::Fixed(p, 0);
    d.Label("pressure-label", kTickSize, left - 8 - TextWidth(text, kTickSize) / 2, y, text);
  }
  // The flow labels: the axis's end first, so that a crowded left end drops inner ones.
  const auto flow_label = [&](int tick) {
    const double q = static_cast<double>(tick) * s.flow_step;
    d.Label("flow-label", kTickSize, s.X(q), bottom + 13, vork::menu::Fixed(q, 0));
  };
  if (flow_ticks > 0) flow_label(flow_ticks);
  d.Label("flow-label", kTickSize, left - 4, bottom + 13, "0");
  for (int tick = 1; tick < flow_ticks; ++tick) flow_label(tick);
  svg += Line("class=\"axis\"", left, bottom, right, bottom);
  svg += Line("class=\"axis\"", left, top, left, bottom);
  d.Label("axis-title", 12, left + GraphScale::kPlotWidth / 2, bottom + 36,
          "FLOW, GPM (SCALE LINEAR IN FLOW TO THE POWER 1.85)", true);
  svg += "<text class=\"axis-title\" text-anchor=\"middle\" transform=\"translate(16 " +
         N(top + GraphScale::kPlotHeight / 2) + ") rotate(-90)\">PRESSURE, PSI</text>\n";

  // Notes for what the axis leaves out, at the plot's top right.
  std::vector<std::string> notes;
  if (demand.test) {
    const FlowTest& t = *demand.test;
    const float zero = FlowAtZeroPressure(t);
    if (zero > s.max_flow) {
      notes.push_back("SUPPLY LINE REACHES 0 PSI AT " + vork::menu::Fixed(zero, 0) + " GPM");
    }
    if (t.flow > s.max_flow) {
      notes.push_back("R: " + vork::menu::Fixed(t.flow, 0) + " GPM AT " +
                      vork::menu::Fixed(t.residual_pressure, 1) + " PSI, BEYOND THE AXIS");
    }
  }
  for (const GraphPump& p : pumps) {
    const std::string pump = pumps.size() > 1 ? std::to_string(p.number) : "";
    if (p.pump.rated_flow > s.max_flow) {
      notes.push_back("P" + pump + ": RATED " + vork::menu::Fixed(p.pump.rated_flow, 0) +
                      " GPM, BEYOND THE AXIS");
    }
    if (p.FlowAtPercent(150) > s.max_flow) {
      notes.push_back("150" + (pump.empty() ? "" : "/" + pump) + ": 150 PERCENT " +
                      vork::menu::Fixed(p.FlowAtPercent(150), 0) + " GPM AT " +
                      vork::menu::Fixed(p.BoostAt(p.FlowAtPercent(150)), 1) +
                      " PSI, BEYOND THE AXIS");
    }
  }
  for (size_t i = 0; i < notes.size(); ++i) {
    const double w = TextWidth(notes[i], kNoteSize);
    d.Label("note-text", kNoteSize, right - 4 - w / 2, top + 8 + 13.0 * static_cast<double>(i),
            notes[i]);
  }

  if (demand.test) {
    const FlowTest& t = *demand.test;
    const double end_flow = std::min<double>(FlowAtZeroPressure(t), s.max_flow);
    const auto supply = [&](double q) {
      return static_cast<double>(AvailablePressure(t, static_cast<float>(q)));
    };
    // The cushion: the band between the supply line and the supply less the cushion.
    if (cushion.kind != Cushion::Kind::kNone && cushion.value > 0) {
      std::string upper, lower;
      for (int i = 0; i <= kCurveSamples; ++i) {
        const double q = end_flow * i / kCurveSamples;
        upper += N(s.X(q)) + "," + N(s.Y(supply(q))) + " ";
      }
      for (int i = kCurveSamples; i >= 0; --i) {
        const double q = end_flow * i / kCurveSamples;
        lower += N(s.X(q)) + "," + N(s.Y(std::max(0.0, LessCushion(cushion, supply(q))))) + " ";
      }
      svg += "<polygon id=\"cushion\" class=\"cushion\" points=\"" + upper + lower + "\"/>\n";
    }
    svg += Line("id=\"supply-line\"", s.X(0), s.Y(t.static_pressure), s.X(end_flow),
                s.Y(AvailablePressure(t, static_cast<float>(end_flow))));
    for (const GraphPump& p : pumps) {
      const std::string n = std::to_string(p.number);
      svg += Curve(
          s, ("id=\"combined-line-" + n + "\" class=\"combined-line\"").c_str(), s.max_flow,
          [&](double q) { return q <= FlowAtZeroPressure(t) ? supply(q) + p.BoostAt(q) : -1.0; });
    }
  }
  for (const GraphPump& p : pumps) {
    const std::string n = std::to_string(p.number);
    const double spent = p.pump.FlowAtZeroBoost();
    svg += Curve(s, ("id=\"pump-line-" + n + "\" class=\"pump-line\"").c_str(),
                 std::min<double>(s.max_flow, spent > 0 ? spent : s.max_flow),
                 [&](double q) { return p.BoostAt(q); });
  }
  if (demand.test) {
    const FlowTest& t = *demand.test;
    const double x = s.X(demand.total_flow);
    svg += Line(
        demand.Adequate() ? "id=\"margin\" class=\"adequate\"" : "id=\"margin\" class=\"short\"", x,
        s.Y(demand.required_pressure), x, s.Y(demand.available_pressure));
    d.Point("static", 0, t.static_pressure, "S");
    if (t.flow <= s.max_flow) d.Point("residual", t.flow, t.residual_pressure, "R");
  }
  d.Point("demand", demand.system_flow, demand.required_pressure, "D");
  d.Point("demand-hose", demand.total_flow, demand.required_pressure, "H");
  if (demand.test) d.Point("available", demand.total_flow, demand.available_pressure, "A");
  for (const GraphPump& p : pumps) {
    const std::string n = pumps.size() > 1 ? std::to_string(p.number) : "";
    d.Point("churn-" + std::to_string(p.number), 0, p.pump.churn_pressure, "C" + n);
    if (p.pump.rated_flow <= s.max_flow) {
      d.Point("rated-" + std::to_string(p.number), p.pump.rated_flow, p.pump.rated_pressure,
              "P" + n);
    }
    if (p.FlowAtPercent(150) <= s.max_flow) {
      d.Point("overload-" + std::to_string(p.number), p.FlowAtPercent(150),
              p.BoostAt(p.FlowAtPercent(150)), "150" + (n.empty() ? "" : "/" + n));
    }
    d.Point("discharge-" + std::to_string(p.number), p.flow, p.discharge_pressure, "B" + n);
  }
  const std::string points = d.Points();
  SupplyGraph graph;
  graph.svg = svg + points + "</svg>\n";
  graph.boxes = d.boxes();
  return graph;
}

}  // namespace vork::menu
