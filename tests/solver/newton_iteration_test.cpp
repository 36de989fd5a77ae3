// The Newton iteration on hand-made networks: converged heads against an independent
// double-precision solution of the same laws, and the iteration's own rules.
#include <gtest/gtest.h>

#include <cmath>

#include "driver/calculation.h"
#include "solver/test_network.h"
#include "support/run_fixture.h"

namespace vork {
namespace {

using testing::EndingOf;
using testing::LinkKind;
using testing::RunFixture;
using testing::TestLink;
using testing::TestNetwork;
using testing::TestNode;

// Runs the iteration on the network and checks every free head against the reference.
void ExpectSolvesLikeReference(const TestNetwork& net, const char* what, float allowable = 0.01f) {
  RunFixture f;
  net.Load(f.run);
  f.run.net.Values.AllowableImbalance = allowable;
  const auto ending = EndingOf([&] { CalculateHeads(f.run); });
  ASSERT_TRUE(ending.returned) << what << ": " << f.screen.Text(24);
  const std::vector<double> reference = net.Reference();
  size_t u = 0;
  for (const TestNode& node : net.nodes) {
    if (node.given_head) continue;
    EXPECT_NEAR(TestNetwork::SolvedHead(f.run, node.number), reference[u], allowable)
        << what << ", node " << node.number;
    ++u;
  }
  if (net.calc_mode == 1) {
    const float inflow = -f.run.net.Elements.At(f.run.net.Values.RowCount, 8);
    EXPECT_NEAR(inflow, reference.back(), 0.05 * 1) << what << ": supply inflow";
  }
}

TEST(NewtonIteration, OnePipeToOneSprinklerMeetsTheClosedForm) {
  // K sqrt(p) = ((H - p) G)^0.5405: the sprinkler takes what the pipe delivers.
  TestNetwork net;
  net.supply = 1;
  net.nodes = {{1, 60, 0, 0, 0, true}, {2, 40, 0, 5.6f}};
  net.links = {{2, 1, LinkKind::kPipe, 1.049f, 100, 3}};
  const double g = testing::Conductance(net.links[0], 120);
  double low = 0, high = 60;
  for (int i = 0; i < 200; ++i) {
    const double p = (low + high) / 2;
    (5.6 * std::sqrt(p) > std::pow((60 - p) * g, 0.5405) ? high : low) = p;
  }
  RunFixture f;
  net.Load(f.run);
  f.run.net.Values.AllowableImbalance = 0.001f;
  ASSERT_TRUE(EndingOf([&] { CalculateHeads(f.run); }).returned);
  EXPECT_NEAR(f.run.net.Elements.At(1, 6), low, 0.001);
  EXPECT_NEAR(f.run.net.Elements.At(1, 10), 5.6 * std::sqrt(low), 0.01);
}

TEST(NewtonIteration, NetworksSolveLikeTheReference) {
  TestNetwork tree;  // supply 1 at 70 psi, elevations on the branches
  tree.supply = 1;
  tree.nodes = {{2, 65},          {3, 55, 4.33f, 5.6f}, {4, 60},
                {5, 50, 0, 5.6f}, {6, 48, 2, 8.0f},     {1, 70, 0, 0, 0, true}};
  tree.links = {{2, 1, LinkKind::kPipe, 3.068f, 80, 3},
                {2, 3, LinkKind::kPipe, 1.049f, 15, 2},
                {2, 4},
                {4, 5, LinkKind::kPipe, 1.38f, 12, 5},
                {4, 6, LinkKind::kPipe, 1.38f, 20, 1}};

  TestNetwork loop;  // two ways round from node 2 to node 5
  loop.supply = 1;
  loop.nodes = {
      {2, 60}, {3, 55, 0, 5.6f}, {4, 56, 0, 5.6f}, {5, 50, 0, 5.6f}, {1, 65, 0, 0, 20, true}};
  loop.links = {{2, 1, LinkKind::kPipe, 2.067f, 60, 3},
                {2, 3, LinkKind::kPipe, 1.38f, 25, 3},
                {2, 4, LinkKind::kPipe, 1.049f, 10, 6},
                {3, 5, LinkKind::kPipe, 1.049f, 12, 3},
                {4, 5, LinkKind::kPipe, 1.38f, 30, 3}};
  loop.nodes[0].outflow = 20;  // a hose stream taken at node 2

  TestNetwork pump;  // supply 5 at 20 psi, suction 20, discharge 12, sprinklers beyond
  pump.supply = 5;
  pump.nodes = {{20, 18}, {12, 60}, {30, 55, 0, 11.2f}, {31, 54, 0, 11.2f}, {5, 20, 0, 0, 0, true}};
  pump.links = {{20, 5, LinkKind::kPipe, 4.026f, 40, 3},
                {12, 20, LinkKind::kPump},
                {12, 30, LinkKind::kPipe, 2.067f, 60, 3},
                {30, 31, LinkKind::kPipe, 1.38f, 12, 3}};
  pump.links[1].line_a = 600;
  pump.links[1].line_b = -8;

  ExpectSolvesLikeReference(tree, "tree");
  ExpectSolvesLikeReference(loop, "loop");
  ExpectSolvesLikeReference(pump, "pump");
}

TEST(NewtonIteration, MeterLosesItsHeadLossFromNearbyStartHeads) {
  // Supply 1 -> 5 -(meter, P0 = 5 psi)- 4 -> 6 sprinkler; water crosses the meter from its
  // higher-numbered end. Rows: (6,4) (4,6) the lead row, (4,5) and (5,4) the meter, (5,1).
  TestNetwork net;
  net.supply = 1;
  net.nodes = {{6, 47, 0, 5.6f}, {4, 53}, {5, 57}, {1, 60, 0, 0, 0, true}};
  net.links = {{5, 1, LinkKind::kPipe, 2.067f, 50, 3},
               {4, 5, LinkKind::kMeter},
               {4, 6, LinkKind::kPipe, 1.38f, 30, 3}};
  net.links[1].p0 = 5;
  net.links[1].q0 = 100;
  ExpectSolvesLikeReference(net, "meter");
  RunFixture f;
  net.Load(f.run);
  f.run.net.Values.AllowableImbalance = 0.0001f;
  ASSERT_TRUE(EndingOf([&] { CalculateHeads(f.run); }).returned);
  const ElementTable& t = f.run.net.Elements;
  ASSERT_EQ(t.At(3, 1), 4);
  ASSERT_EQ(t.At(3, 2), 5);
  EXPECT_NEAR(t.At(4, 6) - t.At(3, 6), 5, 0.25);
  // The meter carries on the lead pipe's flow, and its equivalent pipe loses P0 at that flow.
  EXPECT_NEAR(t.At(3, 12), -t.At(2, 12), 0.25);
  EXPECT_EQ(t.At(3, 4), t.At(2, 4));
  EXPECT_NEAR(std::pow(std::fabs(t.At(3, 12)), 1.85) / f.run.net.ElementCoef[3], 5, 0.01);
}

TEST(NewtonIteration, DesignNodeReceivesTheDesignFlowAtTheDesignPressure) {
  const TestNetwork net = testing::DesignNodeNetwork(false);
  ExpectSolvesLikeReference(net, "design node");
  RunFixture f;
  net.Load(f.run);
  f.run.net.Values.AllowableImbalance = 0.001f;
  ASSERT_TRUE(EndingOf([&] { CalculateHeads(f.run); }).returned);
  const float design_flow = f.run.net.Values.DesignFlow;
  EXPECT_FLOAT_EQ(design_flow, 5.6f * std::sqrt(7.0f));
  // Row 2 is node 2's pipe into the design node: it carries the design flow.
  ASSERT_EQ(f.run.net.Elements.At(2, 2), 1);
  EXPECT_NEAR(f.run.net.Elements.At(2, 12), design_flow, 0.05);
  const float inflow = -f.run.net.Elements.At(f.run.net.Values.RowCount, 8);
  EXPECT_NEAR(inflow, design_flow + f.run.net.Elements.At(1, 10), 0.05);
}

}  // namespace
}  // namespace vork
