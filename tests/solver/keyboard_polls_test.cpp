// The calculation looks at the keyboard at fixed points: once after the pipe constants, once
// per row in the element pass, the equation build and the head update, once per equation in
// the clearing and the step control, inside the linear step, and before each table line.
#include <gtest/gtest.h>

#include "driver/calculation.h"
#include "solver/test_network.h"
#include "support/run_fixture.h"

namespace vork {
namespace {

using testing::EndingOf;
using testing::LinkKind;
using testing::RunFixture;
using testing::TestNetwork;

// Polls of one iteration t of K, for R rows and n equations.
long PollsOfIteration(int t, int k, int rows, int n) {
  const long element_pass = rows, clearing = n, build = rows, update = rows;
  const long scales = t <= 3 ? n : 0;  // the row scales are found in the first three only
  const long elimination = n - 1, forward = n - 1, back = n - 1;
  const long step_control = n;
  const long table_line = t < k ? 1 : 0;  // the converged iteration draws no line
  return element_pass + clearing + build + scales + elimination + forward + back + step_control +
         update + table_line;
}

TEST(KeyboardPolls, TheCalculationPollsAtItsFixedPoints) {
  for (int16_t mode : {0, 1}) {
    TestNetwork net;  // a supply, a tree of three nodes, sprinklers at two
    net.supply = 1;
    net.nodes = {{2, 60}, {3, 50, 0, 5.6f}, {4, 52, 0, 5.6f}, {1, 65, 0, 0, 0, true}};
    net.links = {{2, 1, LinkKind::kPipe, 2.067f, 40, 3},
                 {2, 3, LinkKind::kPipe, 1.049f, 12, 3},
                 {2, 4, LinkKind::kPipe, 1.38f, 12, 3}};
    if (mode == 1) {
      // The design node is the given-head node; the supply joins by the last row.
      net.calc_mode = 1;
      net.supply = 9;
      net.nodes = {{2, 9}, {3, 8, 0, 5.6f}, {4, 10}, {9, 12}, {5, 7, 0, 0, 0, true}};
      net.links = {{2, 3, LinkKind::kPipe, 1.38f, 12, 3},
                   {2, 4, LinkKind::kPipe, 2.067f, 20, 3},
                   {2, 5, LinkKind::kPipe, 1.049f, 12, 3},
                   {4, 9, LinkKind::kPipe, 3.068f, 30, 3}};
      net.design_node = 5;
      net.design_pressure = 7;
      net.design_k = 5.6f;
      net.inflow_estimate = 30;
    }
    RunFixture f;
    net.Load(f.run);
    f.run.net.Values.AllowableImbalance = 0.01f;
    ASSERT_TRUE(EndingOf([&] { CalculateHeads(f.run); }).returned) << f.screen.Text(24);
    const int k = f.run.iter.IterationNumber;
    const int rows = f.run.net.Values.RowCount;
    const int n = f.run.iter.EquationCount;
    long expected = 1;  // after the pipe constants
    for (int t = 1; t <= k; ++t) expected += PollsOfIteration(t, k, rows, n);
    EXPECT_GT(k, 3) << "mode " << mode;
    EXPECT_EQ(f.keys.polls(), expected) << "mode " << mode << ", " << k << " iterations";
  }
}

}  // namespace
}  // namespace vork
