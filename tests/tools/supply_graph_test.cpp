// The water supply graph read back from its SVG: every point stands where the semi-exponential
// scale puts it, worked out here from the sheet's plot area, and the supply line is straight.
#include "supply_graph.h"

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
  const std::regex circle(R"re(<circle id="([a-z-]+)" class="point" cx="([-\d.]+)" cy="([-\d.]+)")re");
  for (std::sregex_iterator i(svg.begin(), svg.end(), circle), end; i != end; ++i) {
    parsed.points[(*i)[1]] = {std::stod((*i)[2]), std::stod((*i)[3])};
  }
  const std::regex line(
      R"re(<line id="([a-z-]+)"[^>]* x1="([-\d.]+)" y1="([-\d.]+)" x2="([-\d.]+)" y2="([-\d.]+)")re");
  for (std::sregex_iterator i(svg.begin(), svg.end(), line), end; i != end; ++i) {
    parsed.lines[(*i)[1]] = {std::stod((*i)[2]), std::stod((*i)[3]), std::stod((*i)[4]),
                             std::stod((*i)[5])};
  }
  const std::regex label(R"re(<text class="flow-label"[^>]* x="([-\d.]+)" y="[-\d.]+">(\d+)<)re");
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

// The tree sample's supply: the line reaches 0 psi at 1057.8 gpm, within reach of the demand,
// so the flow axis runs to 1057.8 x 1.05 = 1110.7, rounded up to a 200 gpm step: 1200 gpm;
// the pressure axis to 80 x 1.1 = 88, rounded up to a 10 psi step: 90 psi.
TEST(SupplyGraph, PointsStandWhereTheScalePutsThem) {
  const Svg svg = Parse(SupplyGraphSvg(TreeDemand()));
  const struct {
    const char* id;
    double flow, pressure;
  } points[] = {{"static", 0, 80},        {"residual", 500, 60},    {"demand", 160.5, 65},
                {"demand-hose", 260.5, 65}, {"available", 260.5, 74.01}};
  for (const auto& p : points) {
    ASSERT_EQ(svg.points.count(p.id), 1u) << p.id;
    EXPECT_NEAR(svg.points.at(p.id).first, X(p.flow, 1200), 0.01) << p.id;
    EXPECT_NEAR(svg.points.at(p.id).second, Y(p.pressure, 90), 0.01) << p.id;
  }
  // The margin bar stands at the total demand, from the required to the available pressure.
  const auto margin = svg.lines.at("margin");
  EXPECT_NEAR(margin[0], X(260.5, 1200), 0.01);
  EXPECT_NEAR(margin[2], margin[0], 1e-9);
  EXPECT_NEAR(margin[1], Y(65, 90), 0.01);
  EXPECT_NEAR(margin[3], Y(74.01, 90), 0.01);  // the available pressure as stated
  // The supply line runs from the static point down to the flow axis at 1057.8 gpm.
  const auto line = svg.lines.at("supply-line");
  EXPECT_NEAR(line[0], 64, 0.01);
  EXPECT_NEAR(line[1], Y(80, 90), 0.01);
  EXPECT_NEAR(line[2], X(1057.81, 1200), 0.02);
  EXPECT_NEAR(line[3], 418, 0.01);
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
  // Every 200 gpm; labels that would crowd at the left are left off, the last one never.
  std::map<std::string, double> labels;
  for (const auto& [x, text] : svg.flow_labels) labels[text] = x;
  for (const char* flow : {"0", "200", "400", "600", "800", "1000", "1200"}) {
    ASSERT_EQ(labels.count(flow), 1u) << flow;
    if (std::string(flow) != "0") {
      EXPECT_NEAR(labels[flow], X(std::stod(flow), 1200), 0.01);
    }
  }
}

TEST(SupplyGraph, AFarAxisIsCutAtTheRightEdgeAndNoTestDrawsTheDemandAlone) {
  // 80 psi static, 78 at 500 gpm: spent only at 500 x 40^(1/1.85) = 3675 gpm, beyond three
  // times the 500 gpm of the test; the axis ends at 525, rounded up to 600 gpm.
  Supply strong;
  strong.test = FlowTest{80, 78, 500, "", ""};
  const SupplyDemand d = DemandAtSupply(strong, 200, 50);
  const GraphScale scale = ScaleFor(d);
  EXPECT_EQ(scale.max_flow, 600);
  const auto line = Parse(SupplyGraphSvg(d)).lines.at("supply-line");
  EXPECT_NEAR(line[2], 660, 0.01);  // the right edge
  EXPECT_NEAR(line[3], Y(AvailablePressure(*strong.test, 600), scale.max_pressure), 0.01);

  const Svg alone = Parse(SupplyGraphSvg(DemandAtSupply(Supply{}, 99.3f, 20.76f)));
  EXPECT_EQ(alone.points.count("static"), 0u);
  EXPECT_EQ(alone.lines.count("supply-line"), 0u);
  EXPECT_EQ(alone.points.count("demand"), 1u);
}

}  // namespace
}  // namespace vork::menu
