// The pipe law of one row: flow and derivative from the heads and the row's conductance.
#include "solver/pipe_law.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/run_fixture.h"
#include "test_network.h"

namespace vork::testing {
namespace {

// Three nodes in a triangle, the third the supply, ready for the pipe law.
struct TriangleRun : RunFixture {
  TriangleRun() {
    TestNetwork net;
    net.nodes = {{1, 60}, {2, 55}, {3, 70, 0, 0, 0, true}};
    net.links = {{1, 2}, {1, 3}, {2, 3}};
    net.supply = 3;
    net.Load(run);
    PrepareElementConstants(run.net, run.params.DefaultCFactor, run.iter);
  }
};

// The derivative's conductance part is worked once per row and kept; a row whose conductance
// changes between two element passes must be worked afresh, not given the kept one.
TEST(PipeLaw, DerivativeFollowsAChangedConductance) {
  TriangleRun f;
  const float* r = f.run.net.Elements.Row(1);
  const double drop = std::fabs(double(r[6]) - r[9]);
  ASSERT_GT(drop, 0);
  float& conductance = f.run.net.ElementCoef[1];
  for (const float g : {conductance, conductance * 3.5f, 0.25f, conductance}) {
    conductance = g;
    EvaluatePipeRow(f.run.net, f.run.iter, 1);
    EXPECT_EQ(r[13], static_cast<float>(PipeDerivative(drop, g))) << "conductance " << g;
    EXPECT_EQ(std::fabs(r[12]), static_cast<float>(PipeFlow(drop, g))) << "conductance " << g;
  }
}

// A row whose heads have not moved takes its kept flow and derivative, and only then: the
// kept ones are those of the head difference and conductance met last, and a level pipe
// carries nothing once level pipes' flows have been found to matter, whatever was kept.
TEST(PipeLaw, AKeptFlowServesOnlyTheSameHeadsAndConductance) {
  TriangleRun f;
  float* r = f.run.net.Elements.Row(1);
  float& conductance = f.run.net.ElementCoef[1];
  const float g = conductance;
  struct Step {
    float own_head, far_head, conductance;
    bool no_flow_on_level_rows;
    float drop;  // the difference the law works with; 0: the row carries nothing
  };
  const Step kSteps[] = {
      {60, 55, g, false, 5},
      {60, 55, g, false, 5},  // the same heads again
      {61, 55, g, false, 6},
      {60, 55, g, false, 5},                        // moved, and back
      {60, 55, 2 * g, false, 5},                    // the conductance changed
      {57, 57, g, false, kSmallestHeadDifference},  // level: the stand-in difference
      {57, 57, g, false, kSmallestHeadDifference},
      {57, 57, g, true, 0},  // level pipes' flows now matter
      {57, 57, g, true, 0},
      {57.5f, 57, g, true, 0.5f},
      {57, 57, g, true, 0},
  };
  for (const Step& s : kSteps) {
    r[col::kOwnHead] = s.own_head;
    r[col::kFarHead] = s.far_head;
    conductance = s.conductance;
    f.run.iter.NoFlowOnLevelRows = s.no_flow_on_level_rows;
    EvaluatePipeRow(f.run.net, f.run.iter, 1);
    const double drop = s.drop != 0 ? s.drop : kSmallestHeadDifference;
    const std::string step = std::to_string(s.own_head) + " " + std::to_string(s.conductance) +
                             (s.no_flow_on_level_rows ? " no level flow" : "");
    EXPECT_EQ(r[col::kFlow], s.drop != 0 ? static_cast<float>(PipeFlow(drop, s.conductance)) : 0)
        << step;
    EXPECT_EQ(r[col::kDerivative], static_cast<float>(PipeDerivative(drop, s.conductance))) << step;
  }
}

}  // namespace
}  // namespace vork::testing
