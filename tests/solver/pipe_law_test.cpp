// The pipe law of one row: flow and derivative from the heads and the row's conductance.
#include <gtest/gtest.h>

#include <cmath>

#include "solver/pipe_law.h"
#include "support/run_fixture.h"
#include "test_network.h"

namespace vork::testing {
namespace {

// The derivative's conductance part is worked once per row and kept; a row whose conductance
// changes between two element passes must be worked afresh, not given the kept one.
TEST(PipeLaw, DerivativeFollowsAChangedConductance) {
  RunFixture f;
  TestNetwork net;
  net.nodes = {{1, 60}, {2, 55}, {3, 70, 0, 0, 0, true}};
  net.links = {{1, 2}, {1, 3}, {2, 3}};
  net.supply = 3;
  net.Load(f.run);
  PrepareElementConstants(f.run.net, f.run.params.DefaultCFactor, f.run.iter);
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

}  // namespace
}  // namespace vork::testing
