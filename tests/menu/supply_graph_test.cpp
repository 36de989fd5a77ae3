// The water supply graph read back from its SVG: every point stands where the semi-exponential
// scale puts it, worked out here from the sheet's plot area, the supply line is straight, the
// flow axis runs to about twice the total demand, pumps bring their curves, and no two labels
// or markers meet.
#include "menu/report/supply_graph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <regex>

namespace vork::menu {
namespace {

// The plot area of the sheet: 596 wide from x 64, 400 high from y 18.
double X(double flow, double max_flow) { return 64 + 596 * std::pow(flow / max_flow, 1.85); }
double Y(double pressure, double max_pressure) { return 18 + 400 * (1 - pressure / max_pressure); }

struct Svg {
  std::map<std::string, std::pair<double, double>> points;  // circles by id
  std::map<std::string, std::array<double, 4>> lines;       // lines by id
  std::vector<std::pair<double, std::string>> flow_labels;  // x and text
};

Svg Parse(const std::string& svg) {
  Svg parsed;
  const std::regex circle(R"re(<circle id="([a-z0-9-]+)" class="point"[^>]* cx="([-\d.]+)" cy="([-\d.]+)")re");
  for (std::sregex_iterator i(svg.begin(), svg.end(), circle), end; i != end; ++i) {
    parsed.points[(*i)[1]] = {std::stod((*i)[2]), std::stod((*i)[3])};
  }
  const std::regex line(
      R"re(<line id="([a-z-]+)"[^>]* x1="([-\d.]+)" y1="([-\d.]+)" x2="([-\d.]+)" y2="([-\d.]+)")re");
  for (std::sregex_iterator i(svg.begin(), svg.end(), line), end; i != end; ++i) {
    parsed.lines[(*i)[1]] = {std::stod((*i)[2]), std::stod((*i)[3]), std::stod((*i)[4]),
                             std::stod((*i)[5])};
  }
  const std::regex label(R"re(<text class="flow-label"[^>]* x="([-\d.]+)" y="[-\d.]+"[^>]*>(\d+)<)re");
  for (std::sregex_iterator i(svg.begin(), svg.end(), label), end; i != end; ++i) {
    parsed.flow_labels.push_back({std::stod((*i)[1]), (*i)[2]});
  }
  return parsed;
}

SupplyDemand TreeDemand() {
  Supply supply;
  supply.node = 1;
  supply.test = FlowTest{80, 60, 500, "", ""};
  supply.hose_allowance = 100;
  return DemandAtSupply(supply, 160.5f, 65);
}

// The tree sample's supply: the flow axis runs to twice the 260.5 gpm of the total demand, 521,
// rounded up to a 100 gpm step: 600 gpm; the pressure axis to 80 x 1.1 = 88, rounded up to a
// 10 psi step: 90 psi. The supply line reaches 0 psi at 1057.8 gpm, beyond the axis.
TEST(SupplyGraph, PointsStandWhereTheScalePutsThem) {
  const Svg svg = Parse(SupplyGraphSvg(TreeDemand()));
  const struct {
    const char* id;
    double flow, pressure;
  } points[] = {{"static", 0, 80},        {"residual", 500, 60},    {"demand", 160.5, 65},
                {"demand-hose", 260.5, 65}, {"available", 260.5, 74.01}};
  for (const auto& p : points) {
    ASSERT_EQ(svg.points.count(p.id), 1u) << p.id;
    EXPECT_NEAR(svg.points.at(p.id).first, X(p.flow, 600), 0.01) << p.id;
    EXPECT_NEAR(svg.points.at(p.id).second, Y(p.pressure, 90), 0.01) << p.id;
  }
  // The margin bar stands at the total demand, from the required to the available pressure.
  const auto margin = svg.lines.at("margin");
  EXPECT_NEAR(margin[0], X(260.5, 600), 0.01);
  EXPECT_NEAR(margin[2], margin[0], 1e-9);
  EXPECT_NEAR(margin[1], Y(65, 90), 0.01);
  EXPECT_NEAR(margin[3], Y(74.01, 90), 0.01);  // the available pressure as stated
  // The supply line runs from the static point to the right edge, and a note says where it
  // would reach 0 psi.
  const auto line = svg.lines.at("supply-line");
  EXPECT_NEAR(line[0], 64, 0.01);
  EXPECT_NEAR(line[1], Y(80, 90), 0.01);
  EXPECT_NEAR(line[2], 660, 0.01);
  EXPECT_NEAR(line[3], Y(AvailablePressure(*TreeDemand().test, 600), 90), 0.01);
  EXPECT_NE(SupplyGraphSvg(TreeDemand()).find(">SUPPLY LINE REACHES 0 PSI AT 1058 GPM<"),
            std::string::npos);
}

TEST(SupplyGraph, TheSupplyLineIsStraightOnTheScale) {
  const Svg svg = Parse(SupplyGraphSvg(TreeDemand()));
  const auto line = svg.lines.at("supply-line");
  // Residual and available point lie on the line from its start to its end.
  for (const char* id : {"residual", "available"}) {
    const auto [x, y] = svg.points.at(id);
    const double expected = line[1] + (line[3] - line[1]) * (x - line[0]) / (line[2] - line[0]);
    EXPECT_NEAR(y, expected, 0.05) << id;
  }
}

TEST(SupplyGraph, FlowTicksAtRoundFlows) {
  const Svg svg = Parse(SupplyGraphSvg(TreeDemand()));
  // Every 100 gpm; labels that would crowd at the left are left off, the last one never.
  std::map<std::string, double> labels;
  for (const auto& [x, text] : svg.flow_labels) labels[text] = x;
  for (const char* flow : {"0", "200", "300", "400", "500", "600"}) {
    ASSERT_EQ(labels.count(flow), 1u) << flow;
    if (std::string(flow) != "0") {
      EXPECT_NEAR(labels[flow], X(std::stod(flow), 600), 0.01);
    }
  }
}

TEST(SupplyGraph, AFarAxisIsCutAtTheRightEdgeAndNoTestDrawsTheDemandAlone) {
  // 80 psi static, 78 at 500 gpm: spent only at 500 x 40^(1/1.85) = 3675 gpm; the axis ends at
  // twice the 200 gpm of the demand: 400 gpm.
  Supply strong;
  strong.test = FlowTest{80, 78, 500, "", ""};
  const SupplyDemand d = DemandAtSupply(strong, 200, 50);
  const GraphScale scale = ScaleFor(d);
  EXPECT_EQ(scale.max_flow, 400);
  const auto line = Parse(SupplyGraphSvg(d)).lines.at("supply-line");
  EXPECT_NEAR(line[2], 660, 0.01);  // the right edge
  EXPECT_NEAR(line[3], Y(AvailablePressure(*strong.test, 400), scale.max_pressure), 0.01);

  const Svg alone = Parse(SupplyGraphSvg(DemandAtSupply(Supply{}, 99.3f, 20.76f)));
  EXPECT_EQ(alone.points.count("static"), 0u);
  EXPECT_EQ(alone.lines.count("supply-line"), 0u);
  EXPECT_EQ(alone.points.count("demand"), 1u);
}

// Demands of every size, with and without hose, the demand at the static pressure or close to
// the pressure axis: the axis ends within 1.5 to 2.5 times the total demand, and no label or
// marker meets another (points that would meet share a marker and its label).
struct GraphCase {
  float flow, pressure, hose;
  FlowTest test;
};
const GraphCase kGraphCases[] = {
    {160.5f, 65, 100, {80, 60, 500, "", ""}}, {251.9f, 65, 0, {80, 60, 500, "", ""}},
    {12.4f, 7, 0, {80, 79, 1500, "", ""}},     {48.3f, 79.9f, 2, {80, 60, 500, "", ""}},
    {1900, 40, 500, {120, 20, 2500, "", ""}}, {3.2f, 20, 0, {45, 30, 300, "", ""}}};

TEST(SupplyGraph, TheAxisHoldsTwiceTheDemandAndNoLabelMeetsAnother) {
  for (const GraphCase& c : kGraphCases) {
    Supply supply;
    supply.test = c.test;
    supply.hose_allowance = c.hose;
    const SupplyDemand d = DemandAtSupply(supply, c.flow, c.pressure);
    const GraphScale scale = ScaleFor(d);
    EXPECT_GE(scale.max_flow, 1.5 * d.total_flow) << c.flow;
    EXPECT_LE(scale.max_flow, 2.5 * d.total_flow) << c.flow;
    const SupplyGraph graph = DrawSupplyGraph(d, Cushion{Cushion::Kind::kPsi, 5});
    EXPECT_FALSE(AnyOverlap(graph.boxes)) << c.flow;
    // Every point has its marker, or shares one.
    for (const char* id : {"id=\"static\"", "id=\"demand\"", "id=\"demand-hose\"",
                           "id=\"available\""}) {
      EXPECT_NE(graph.svg.find(id), std::string::npos) << c.flow << " " << id;
    }
  }
}

TEST(SupplyGraph, APumpBringsItsCurveTheSupplyWithItAndItsPoints) {
  Supply city;
  city.test = FlowTest{42, 24, 900, "", ""};
  city.hose_allowance = 100;
  const SupplyDemand d = DemandAtSupply(city, 252, 30);
  GraphPump pump;
  pump.pump = Pump{60, 500, 50};
  pump.number = 1;
  pump.flow = 252;
  pump.boost = 55;
  pump.discharge_pressure = 84.8f;
  // Supply and pump together at no flow: 42 + 60 psi, the top of the scale with 10 percent.
  const GraphScale scale = ScaleFor(d, {pump});
  EXPECT_EQ(scale.max_pressure, 120);
  EXPECT_EQ(scale.max_flow, 800);  // twice the 352 gpm of the total, to a 100 gpm step
  const SupplyGraph graph = DrawSupplyGraph(d, {}, {pump});
  for (const char* id : {"id=\"pump-line-1\"", "id=\"combined-line-1\"", "id=\"churn-1\"",
                         "id=\"rated-1\"", "id=\"overload-1\"", "id=\"discharge-1\""}) {
    EXPECT_NE(graph.svg.find(id), std::string::npos) << id;
  }
  EXPECT_FALSE(AnyOverlap(graph.boxes));
  const Svg svg = Parse(graph.svg);
  // The 150 percent point: 750 gpm at 60 - 1.5 x 10 = 45 psi.
  EXPECT_NEAR(svg.points.at("overload-1").first, X(750, 800), 0.01);
  EXPECT_NEAR(svg.points.at("overload-1").second, Y(45, 120), 0.01);
  EXPECT_DOUBLE_EQ(pump.BoostAt(1e6), 0);
}

}  // namespace
}  // namespace vork::menu
