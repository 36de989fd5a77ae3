// Networks that have a solution but defeat the ordinary iteration: a start whose node next to
// the supply stands above the supply's head, and a grid with every head open. Where the
// ordinary iteration would fail, the calculation starts again with a stiffer iteration.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "driver/calculation.h"
#include "solver/solved_run.h"
#include "solver/solver_fixture.h"
#include "solver/test_network.h"

namespace vork {
namespace {

using testing::DesignNodeNetwork;
using testing::EndingOf;
using testing::GridNetwork;
using testing::LinkKind;
using testing::SolverFixture;
using testing::TestNetwork;
using testing::TestNode;

// A tree fed from supply 1 at 70 psi; the start estimates are noisy, and node 2, next to the
// supply, starts 3 psi above the supply's head.
TestNetwork NoisyTree() {
  TestNetwork net;
  net.supply = 1;
  net.nodes = {{2, 73},          {3, 52, 0, 5.6f}, {4, 66},          {5, 61, 0, 5.6f},
               {6, 44, 0, 8.0f}, {7, 58, 0, 5.6f}, {8, 50, 0, 5.6f}, {1, 70, 0, 0, 0, true}};
  net.links = {{2, 1, LinkKind::kPipe, 3.068f, 80, 3}, {2, 3, LinkKind::kPipe, 1.049f, 15, 3},
               {2, 4, LinkKind::kPipe, 2.067f, 40, 3}, {4, 5, LinkKind::kPipe, 1.38f, 12, 3},
               {4, 6, LinkKind::kPipe, 1.38f, 20, 3},  {4, 7, LinkKind::kPipe, 1.38f, 12, 3},
               {7, 8, LinkKind::kPipe, 1.049f, 12, 3}};
  return net;
}

constexpr const char* kSecondTry =
    "STARTING AGAIN WITH A STIFFER ITERATION.  PRESS 'D' TO CHANGE DAMPING FACTOR";

struct Outcome {
  testing::SolvedRun run;
  std::string message;  // of a failure
  bool tried_again = false;
  std::vector<std::string> table;  // the iteration table's ten lines
};

Outcome Solve(const TestNetwork& net, float allowable, bool try_again = true) {
  SolverFixture f;
  net.Load(f.run);
  f.run.net.Values.AllowableImbalance = allowable;
  f.run.iter.TryStifferIteration = try_again;
  Outcome o;
  o.run = testing::CaptureSolvedRun(f.run, EndingOf([&] { CalculateHeads(f.run); }).returned);
  if (!o.run.returned) o.message = f.run.console.MessageText;
  o.tried_again = f.run.iter.StiffIteration;
  // The status line tells of the second try (a failure's hand-back clears the screen).
  if (o.run.returned) {
    EXPECT_EQ(f.screen.Text(20).find(kSecondTry) != std::string::npos, o.tried_again);
  }
  for (int row = 9; row <= 18; ++row) o.table.push_back(f.screen.Text(row, 11, 69));
  return o;
}

// Largest difference of a converged run's heads from the independent solution, psi.
double LargestHeadDifference(const TestNetwork& net, const Outcome& o) {
  const std::vector<double> reference = net.Reference();
  double worst = 0;
  size_t u = 0, first_row_cell = kElementColumns;
  for (const TestNode& node : net.nodes) {
    if (node.given_head) continue;
    for (size_t i = first_row_cell; i < o.run.cells.size(); i += kElementColumns) {
      if (o.run.cells[i + 1] == node.number) {
        worst = std::max(worst, std::fabs(o.run.cells[i + 6] - reference[u]));
        break;
      }
    }
    ++u;
  }
  return worst;
}

TEST(SecondTry, NetworksWithASolutionConvergeToIt) {
  struct Case {
    const char* what;
    TestNetwork net;
    const char* single_try_failure;
  };
  const Case cases[] = {
      {"noisy start above the supply", NoisyTree(),
       "DIVERGENCE OCCURRED.  CHECK FOR OVERSIZED, MISSING PIPES"},
      {"8 x 10 grid, every head open", GridNetwork(8, 10, false),
       "ERROR.  MAX ITERATIONS EXCEEDED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome single = Solve(c.net, 0.01f, false);
    EXPECT_FALSE(single.run.returned);
    EXPECT_EQ(single.message, c.single_try_failure);

    const Outcome o = Solve(c.net, 0.01f);
    ASSERT_TRUE(o.run.returned) << o.message << " after " << o.run.iterations;
    EXPECT_TRUE(o.tried_again);
    const double worst = LargestHeadDifference(c.net, o);
    EXPECT_LE(worst, 0.25);
    RecordProperty(std::string(c.what), std::to_string(worst));
    // The table counts the second try's iterations from the start: lines 2 to the last, and
    // nothing left of the first try below them.
    const int shown = std::min<int>(o.run.iterations - 1, 10);
    EXPECT_EQ(std::stoi(o.table[0].substr(0, 6)), o.run.iterations - shown + 1);
    for (int line = shown; line < 10; ++line) {
      EXPECT_EQ(o.table[static_cast<size_t>(line)], std::string(59, ' ')) << "line " << line;
    }
  }
}

// Nodes 11 and 12 join each other only: no head holds them.
TestNetwork CutOffPair() {
  TestNetwork net = NoisyTree();
  net.nodes.insert(net.nodes.end() - 1, {TestNode{11, 60, 0, 5.6f}, TestNode{12, 60}});
  net.links.push_back({11, 12, LinkKind::kPipe, 1.38f, 12, 3});
  return net;
}

// A hose stream far beyond what the pipes can carry: the heads it asks for are millions of psi
// below the supply, in either try.
TestNetwork HugeOutflow() {
  TestNetwork net = NoisyTree();
  net.nodes[6].outflow = 1e6f;
  return net;
}

TEST(SecondTry, FailuresOfTheSecondTryAndNoSolutionEndAsBefore) {
  const Outcome cut_off = Solve(CutOffPair(), 0.01f);
  EXPECT_EQ(cut_off.message, "NO SOLUTION.  CHECK DATA FOR DISCONTINUITIES, ETC");
  EXPECT_FALSE(cut_off.tried_again);

  const Outcome diverging = Solve(HugeOutflow(), 0.01f);
  EXPECT_EQ(diverging.message, "DIVERGENCE OCCURRED.  CHECK FOR OVERSIZED, MISSING PIPES");
  EXPECT_TRUE(diverging.tried_again);
  EXPECT_EQ(diverging.run.iterations, 4);  // the second try's fourth iteration
}

TEST(SecondTry, RunsThatConvergeInTheFirstTryAreBitForBitUnchanged) {
  struct Case {
    const char* what;
    TestNetwork net;
  };
  const Case cases[] = {
      {"grid", GridNetwork(5, 6, false)},
      {"flat grid", GridNetwork(5, 6, true)},
      {"design node", DesignNodeNetwork(false)},
      {"design node from a flat start", DesignNodeNetwork(true)},
  };
  for (const Case& c : cases) {
    const Outcome two = Solve(c.net, 0.01f, true), one = Solve(c.net, 0.01f, false);
    EXPECT_TRUE(two.run.returned) << c.what;
    EXPECT_FALSE(two.tried_again) << c.what;
    EXPECT_TRUE(testing::SameBits(two.run, one.run)) << c.what;
    EXPECT_EQ(two.table, one.table) << c.what;
  }
}

}  // namespace
}  // namespace vork
