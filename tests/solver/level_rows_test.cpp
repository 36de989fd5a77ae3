// Pipes that stand level: closed branch lines carry no water, and a design-node calculation
// must not come out low because the pipe law's stand-in drop of 1E-06 psi drives a made-up flow
// out of both ends of every level pipe.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "driver/calculation.h"
#include "driver/results_stage.h"
#include "solver/pipe_law.h"
#include "solver/solved_run.h"
#include "solver/test_network.h"
#include "support/run_fixture.h"

namespace vork {
namespace {

using testing::DesignNodeNetwork;
using testing::EndingOf;
using testing::GridNetwork;
using testing::LinkKind;
using testing::RunFixture;
using testing::TestNetwork;
using testing::TestNode;

// A design-node system: supply 9 (free, last, joined by the lead-in alone), riser 1, cross main
// 2 - 3 - 4 - 5 (looped back from 5 to 2 when `looped`), the design area on the branch line of
// node 5 (sprinklers 51 and 52, design node 53 at 7 psi). The branch lines of 2, 3 and 4 are
// closed: no sprinkler flows there, and they start level at the head of the node they hang
// from, as a solved start or the supply's pressure leaves them.
TestNetwork ClosedBranchLines(bool looped) {
  TestNetwork net;
  net.calc_mode = 1;
  net.supply = 9;
  net.design_node = 53;
  net.design_pressure = 7;
  net.design_k = 5.6f;
  net.inflow_estimate = 40;
  const float main_head = 28;
  net.nodes = {{1, 31},           {2, main_head},    {3, main_head},  {4, main_head},
               {5, main_head},    {21, main_head},   {22, main_head}, {23, main_head},
               {31, main_head},   {32, main_head},   {41, main_head}, {42, main_head},
               {51, 24, 0, 5.6f}, {52, 20, 0, 5.6f}, {9, 36},         {53, 7, 0, 0, 0, true}};
  net.links = {{9, 1, LinkKind::kPipe, 4.026f, 100, 3}, {1, 2, LinkKind::kPipe, 3.068f, 15, 3},
               {2, 3, LinkKind::kPipe, 2.469f, 10, 3},  {3, 4, LinkKind::kPipe, 2.469f, 10, 3},
               {4, 5, LinkKind::kPipe, 2.067f, 10, 3},  {2, 21, LinkKind::kPipe, 2.469f, 1, 3},
               {21, 22, LinkKind::kPipe, 2.067f, 3, 3}, {22, 23, LinkKind::kPipe, 1.38f, 10, 3},
               {3, 31, LinkKind::kPipe, 2.469f, 1, 3},  {31, 32, LinkKind::kPipe, 2.067f, 3, 3},
               {4, 41, LinkKind::kPipe, 2.469f, 1, 3},  {41, 42, LinkKind::kPipe, 2.067f, 3, 3},
               {5, 51, LinkKind::kPipe, 1.38f, 6, 3},   {51, 52, LinkKind::kPipe, 1.049f, 12, 3},
               {52, 53, LinkKind::kPipe, 1.049f, 12, 3}};
  if (looped) net.links.push_back({5, 2, LinkKind::kPipe, 2.067f, 40, 3});
  return net;
}

std::vector<std::string> Split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t end; (end = text.find(separator, start)) != std::string::npos;
       start = end + separator.size()) {
    parts.push_back(text.substr(start, end - start));
  }
  parts.push_back(text.substr(start));
  return parts;
}

// Flow delivered into the design node by the node list of the results file (the header's first
// value gives its length): the element flows of the lines whose other node is the design node.
double DeliveredIntoDesignNode(const std::string& results, float design_node) {
  const std::vector<std::string> lines = Split(results, "\r\n");
  const size_t rows = std::stoul(Split(lines.at(1), ",").at(0));
  double delivered = 0;
  for (size_t i = 2; i < 2 + rows; ++i) {
    const std::vector<std::string> fields = Split(lines.at(i), ",");
    if (std::stof(fields.at(1)) == design_node) delivered += std::stod(fields.at(2));
  }
  return delivered;
}

// The closed branch lines are dead ends that draw no water, which the still-water rule settles
// on its own; with that rule off, the level-flow law is what keeps the design flow whole.
TEST(LevelRows, DesignNodeRunWithClosedBranchLinesMeetsTheSolutionAndTheDesignFlow) {
  for (const bool looped : {false, true}) {
    SCOPED_TRACE(looped ? "looped cross main" : "tree");
    const TestNetwork net = ClosedBranchLines(looped);
    RunFixture f;
    net.Load(f.run);
    f.run.params.ProjectTitle = "CLOSED BRANCH LINES";
    f.run.params.ProjectPath = "C:CLOSED";
    f.run.net.Values.AllowableImbalance = 0.01f;
    f.run.iter.SettleStillWater = false;
    ASSERT_TRUE(EndingOf([&] { CalculateHeads(f.run); }).returned) << f.screen.Text(24);
    // The independent solution starts from falling heads: at a drop of exactly 0 the law has no
    // derivative to take.
    TestNetwork falling = net;
    for (TestNode& node : falling.nodes) {
      if (!node.given_head)
        node.head -= 0.01f * static_cast<float>(static_cast<int>(node.number) % 10);
    }
    const std::vector<double> reference = falling.Reference();
    size_t u = 0;
    double worst = 0;
    for (const TestNode& node : net.nodes) {
      if (node.given_head) continue;
      const double off = std::fabs(TestNetwork::SolvedHead(f.run, node.number) - reference[u++]);
      EXPECT_LE(off, 0.05) << "node " << node.number;
      worst = std::max(worst, off);
    }
    RecordProperty(looped ? "looped_largest_head_difference" : "tree_largest_head_difference",
                   std::to_string(worst));
    ASSERT_EQ(EndingOf([&] { WriteResultsFile(f.run); }).fault, 0);
    EXPECT_NEAR(DeliveredIntoDesignNode(f.Read("CLOSED.OUT"), net.design_node),
                f.run.net.Values.DesignFlow, 0.1);

    // Level pipes now carry nothing; their derivative still comes from the 1E-06 psi drop.
    EXPECT_TRUE(f.run.iter.NoFlowOnLevelRows);
    int level_rows = 0;
    for (int16_t e = 1; e <= f.run.net.Values.RowCount; ++e) {
      if (!f.run.iter.HeadDifferenceReplaced[static_cast<size_t>(e)]) continue;
      ++level_rows;
      EXPECT_EQ(f.run.net.Elements.At(e, 12), 0) << "row " << e;
      EXPECT_EQ(
          f.run.net.Elements.At(e, 13),
          static_cast<float>(PipeDerivative(1e-6f, f.run.net.ElementCoef[static_cast<size_t>(e)])))
          << "row " << e;
    }
    EXPECT_GE(level_rows, 14);  // both rows of the seven closed-line pipes at least
  }
}

struct Solved {
  testing::SolvedRun run;
  bool level_rows_at_end = false, law_on = false;
};

Solved Solve(const TestNetwork& net, float allowable, bool take_level_flows_away) {
  RunFixture f;
  net.Load(f.run);
  f.run.net.Values.AllowableImbalance = allowable;
  f.run.iter.TakeLevelFlowsAway = take_level_flows_away;
  f.run.iter.SettleStillWater = false;  // the closed line is a dead end: level by that rule
  Solved s;
  s.run = testing::CaptureSolvedRun(f.run, EndingOf([&] { CalculateHeads(f.run); }).returned);
  for (int16_t e = 1; e <= f.run.net.Values.RowCount; ++e) {
    if (f.run.iter.HeadDifferenceReplaced[static_cast<size_t>(e)]) s.level_rows_at_end = true;
  }
  s.law_on = f.run.iter.NoFlowOnLevelRows;
  return s;
}

// A design-node system with one small closed branch line started level: its made-up flow
// (a 1" pipe of 30 feet) moves nothing by more than the default allowable imbalance.
TestNetwork SmallClosedLine() {
  TestNetwork net = DesignNodeNetwork(false);
  const float head = net.Node(3).head;
  net.nodes.insert(net.nodes.begin() + 2, TestNode{31, head});
  net.links.push_back({3, 31, LinkKind::kPipe, 1.049f, 30, 3});
  return net;
}

TEST(LevelRows, RunsWhereLevelFlowsMoveNothingAreBitForBitUnchanged) {
  struct Case {
    const char* what;
    TestNetwork net;
    float allowable;
    bool level_at_end;  // level rows stand when the run converges: the check is made
  };
  const Case cases[] = {
      {"plain grid", GridNetwork(5, 6, false), 0.01f, false},
      {"design node", DesignNodeNetwork(false), 0.01f, false},
      {"design node from a flat start", DesignNodeNetwork(true), 0.01f, false},
      {"small closed line", SmallClosedLine(), 0.25f, true},
  };
  for (const Case& c : cases) {
    const Solved checked = Solve(c.net, c.allowable, true);
    const Solved unchecked = Solve(c.net, c.allowable, false);
    EXPECT_TRUE(checked.run.returned) << c.what;
    EXPECT_GT(checked.run.iterations, 1) << c.what;
    EXPECT_TRUE(testing::SameBits(checked.run, unchecked.run)) << c.what;
    EXPECT_EQ(checked.level_rows_at_end, c.level_at_end) << c.what;
    EXPECT_FALSE(checked.law_on) << c.what;
  }
}

}  // namespace
}  // namespace vork
