// The water supply against the demand: the supply curve of a flow test, the total demand with
// the hose allowance, the safety margin and the verdict, on cases worked by hand.
#include "menu/results/water_supply.h"

#include <gtest/gtest.h>

#include "menu_error_text.h"
#include "menu/project/project_description.h"

namespace vork::menu {
namespace {

using testing::MessageOf;
using testing::Replaced;

FlowTest FlowTestOf(float static_pressure, float residual, float flow) {
  FlowTest test;
  test.static_pressure = static_pressure;
  test.residual_pressure = residual;
  test.flow = flow;
  return test;
}

// P(Q) = static - (static - residual) x (Q / test flow)^1.85, worked by hand:
//   (1000/500)^1.85 = e^(1.85 x 0.693147) = 3.60500: 80 - 20 x 3.60500 = 7.900
//   (260.5/500)^1.85 = e^(1.85 x -0.652005) = 0.299330: 80 - 20 x 0.299330 = 74.0134
//   (494.9/600)^1.85 = e^(1.85 x -0.192578) = 0.700289: 78 - 16 x 0.700289 = 66.7954
//   the supply is spent at 500 x (80/20)^(1/1.85) = 500 x 2.11562 = 1057.81 gpm.
struct CurveCase {
  FlowTest test;
  float flow;
  float pressure;
};
const CurveCase kCurve[] = {
    {FlowTestOf(80, 60, 500), 0, 80},
    {FlowTestOf(80, 60, 500), 500, 60},
    {FlowTestOf(80, 60, 500), 1000, 7.900f},
    {FlowTestOf(80, 60, 500), 260.5f, 74.0134f},
    {FlowTestOf(78, 62, 600), 494.9f, 66.7954f},
    {FlowTestOf(80, 60, 500), 1200, 0},  // beyond the spent flow
};

TEST(WaterSupply, TheSupplyCurveFallsWithFlowToThePower185) {
  for (const CurveCase& c : kCurve) {
    EXPECT_NEAR(AvailablePressure(c.test, c.flow), c.pressure, 0.0005) << c.flow;
  }
  EXPECT_NEAR(FlowAtZeroPressure(FlowTestOf(80, 60, 500)), 1057.81, 0.01);
}

// Demand and margin at the source, worked by hand. The report states the required pressure
// rounded up and the available pressure rounded down to the hundredth, and the margin as their
// difference, in psi and in percent of the available pressure:
//   tree sample: 160.5 + 100 hose = 260.5 gpm; 74.0134 shown 74.01; 74.01 - 65 = 9.01 psi,
//                12.2 percent of 74.01
//   grid sample: 244.9 + 250 hose = 494.9 gpm; 66.7954 shown 66.79; 66.79 - 70 = -3.21 psi
//   exactly at the test point: 400 + 100 = 500 gpm at 60 psi: margin 0, adequate
//   a thousandth of a psi short (60.001 required, shown 60.01) is a hundredth short, never 0.00
//   a design-node source pressure of 22.3187 psi is required as 22.32
struct MarginCase {
  FlowTest test;
  float flow, pressure, hose;
  float total, required, available, margin;
  const char* verdict;
  const char* margin_text;
};
const MarginCase kMargins[] = {
    {FlowTestOf(80, 60, 500), 160.5f, 65, 100, 260.5f, 65, 74.01f, 9.01f, "SUPPLY ADEQUATE",
     "9.01 PSI (12.2 PERCENT OF THE AVAILABLE PRESSURE)"},
    {FlowTestOf(78, 62, 600), 244.9f, 70, 250, 494.9f, 70, 66.79f, -3.21f,
     "SUPPLY INSUFFICIENT BY 3.21 PSI", "-3.21 PSI (-4.8 PERCENT OF THE AVAILABLE PRESSURE)"},
    {FlowTestOf(80, 60, 500), 400, 60, 100, 500, 60, 60, 0, "SUPPLY ADEQUATE",
     "0.00 PSI (0.0 PERCENT OF THE AVAILABLE PRESSURE)"},
    {FlowTestOf(80, 60, 500), 400, 60.001f, 100, 500, 60.01f, 60, -0.01f,
     "SUPPLY INSUFFICIENT BY 0.01 PSI", "-0.01 PSI (0.0 PERCENT OF THE AVAILABLE PRESSURE)"},
    {FlowTestOf(55, 40, 750), 99.3f, 22.3187f, 250, 349.3f, 22.32f, 51.35f, 29.03f,
     "SUPPLY ADEQUATE", "29.03 PSI (56.5 PERCENT OF THE AVAILABLE PRESSURE)"},
    {FlowTestOf(80, 60, 500), 1000, 20, 200, 1200, 20, 0, -20, "SUPPLY INSUFFICIENT BY 20.00 PSI",
     "-20.00 PSI"},  // no percent of a spent supply
};

TEST(WaterSupply, MarginIsTheAvailablePressureAtTheTotalDemandLessTheRequired) {
  for (const MarginCase& c : kMargins) {
    Supply supply;
    supply.node = 7;
    supply.test = c.test;
    supply.hose_allowance = c.hose;
    const SupplyDemand d = DemandAtSupply(supply, c.flow, c.pressure);
    EXPECT_EQ(d.node, 7);
    EXPECT_FLOAT_EQ(d.total_flow, c.total);
    EXPECT_FLOAT_EQ(d.required_pressure, c.required) << c.flow;
    EXPECT_FLOAT_EQ(d.available_pressure, c.available) << c.flow;
    EXPECT_FLOAT_EQ(d.margin, c.margin) << c.flow;
    EXPECT_EQ(Verdict(d), c.verdict);
    EXPECT_EQ(MarginText(d), c.margin_text);
  }
}

TEST(WaterSupply, ASupplyWithoutAFlowTestSaysSo) {
  Supply supply;
  supply.hose_allowance = 250;
  const SupplyDemand d = DemandAtSupply(supply, 99.3f, 20.76f);
  EXPECT_FLOAT_EQ(d.total_flow, 349.3f);
  EXPECT_FALSE(d.Adequate());
  EXPECT_EQ(Verdict(d), "NO WATER SUPPLY DATA");
  EXPECT_EQ(MarginText(d), "NO WATER SUPPLY DATA");
}

const char kProject[] = R"(
[project]
name = "P1"
title = "ONE BRANCH LINE"
[calculation]
mode = "plain"
[[supply]]
node = 1
elevation = 0
pressure = 60
test = { static = 80, residual = 60, flow = 500, location = "HYDRANT 4", date = "2026-11-03" }
hose_allowance = 100
[[node]]
number = 2
elevation = 0
k_factor = 5.6
[[pipe]]
from = 1
to = 2
diameter = 1.049
length = 20
type = 3
)";

TEST(WaterSupply, TheDescriptionGivesTheFlowTestAndTheHoseAllowance) {
  const Project project = ReadProjectDescription(kProject);
  const Supply& supply = project.supplies.at(0);
  ASSERT_TRUE(supply.test.has_value());
  EXPECT_EQ(supply.test->static_pressure, 80);
  EXPECT_EQ(supply.test->residual_pressure, 60);
  EXPECT_EQ(supply.test->flow, 500);
  EXPECT_EQ(supply.test->location, "HYDRANT 4");
  EXPECT_EQ(supply.test->date, "2026-11-03");
  EXPECT_EQ(supply.hose_allowance, 100);
  // A project without them stays as it was.
  const std::string plain =
      Replaced(Replaced(kProject, "hose_allowance = 100\n", ""),
               "test = { static = 80, residual = 60, flow = 500, location = \"HYDRANT 4\", date = "
               "\"2026-11-03\" }\n",
               "");
  const Project old = ReadProjectDescription(plain);
  EXPECT_FALSE(old.supplies.at(0).test.has_value());
  EXPECT_EQ(old.supplies.at(0).hose_allowance, 0);

  const struct {
    const char *from, *to, *message;
  } faults[] = {
      {"residual = 60", "residual = 80",
       "SUPPLY NODE 1 TEST: RESIDUAL PRESSURE MUST LIE FROM 0 TO BELOW THE STATIC PRESSURE"},
      {"static = 80", "static = 0", "SUPPLY NODE 1 TEST: STATIC PRESSURE MUST BE ABOVE 0"},
      {"flow = 500", "flow = 0", "SUPPLY NODE 1 TEST: TEST FLOW MUST BE ABOVE 0"},
      {"flow = 500", "flow = 500, gpm = 3", "UNKNOWN KEY 'gpm' ON SUPPLY NODE 1 TEST; THE KEYS ARE static, residual, flow"},
      {"static = 80, ", "", "SUPPLY NODE 1 TEST: STATIC IS MISSING"},
      {"hose_allowance = 100", "hose_allowance = -1",
       "SUPPLY NODE 1: HOSE_ALLOWANCE MUST LIE FROM 0 TO 50000 GPM"},
      {"test = {", "test = 3 #", "SUPPLY NODE 1: TEST MUST BE A TABLE"},
  };
  for (const auto& f : faults) {
    const std::string message =
        MessageOf([&] { ReadProjectDescription(Replaced(kProject, f.from, f.to)); });
    EXPECT_NE(message.find(f.message), std::string::npos) << f.to << ": " << message;
    EXPECT_NE(message.find("LINE "), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace vork::menu
