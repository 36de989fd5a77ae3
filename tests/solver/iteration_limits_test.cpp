// The iteration's start damping chosen by the size of the table, and its iteration limit.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "driver/calculation.h"
#include "solver/solver_fixture.h"
#include "solver/test_network.h"

namespace vork {
namespace {

using testing::EndingOf;
using testing::LinkKind;
using testing::SolverFixture;
using testing::TestNetwork;

// A keyboard whose first wait (the pause after a failure message) runs a check of the screen.
class CheckingKeyboard : public Keyboard {
 public:
  explicit CheckingKeyboard(std::function<void()> check) : check_(std::move(check)) {}
  int16_t ReadKeyNoWait() override { return kNoKey; }
  int16_t WaitKey() override {
    if (check_) std::exchange(check_, nullptr)();
    return 'x';
  }

 private:
  std::function<void()> check_;
};

// A chain of pipes from supply 0 through nodes 1 to n, each with a sprinkler; with
// `second_link` node n joins the supply again, giving 2n rows instead of 2n - 1.
TestNetwork Chain(int n, bool second_link) {
  TestNetwork net;
  net.supply = 0;
  net.nodes.push_back({0, 80, 0, 0, 0, true});
  for (int i = 1; i <= n; ++i) {
    net.nodes.push_back({static_cast<float>(i), 80.0f - 0.5f * static_cast<float>(i), 0, 0.5f});
  }
  net.links.push_back({1, 0, LinkKind::kPipe, 4.026f, 10, 3});
  for (int i = 1; i < n; ++i) {
    net.links.push_back(
        {static_cast<float>(i), static_cast<float>(i + 1), LinkKind::kPipe, 4.026f, 10, 3});
  }
  if (second_link) net.links.push_back({static_cast<float>(n), 0, LinkKind::kPipe, 4.026f, 10, 3});
  return net;
}

TEST(IterationLimits, StartDampingFollowsTheNumberOfRows) {
  struct Case {
    int nodes;
    bool second_link;
    int rows;
    float min_damping;
    float start_damping;
  };
  const Case cases[] = {
      {20, true, 40, 0, 4},  {21, false, 41, 0, 5}, {40, true, 80, 0, 5},
      {41, false, 81, 0, 8}, {20, true, 40, 6, 6},
  };
  for (const auto& c : cases) {
    SolverFixture f;
    Chain(c.nodes, c.second_link).Load(f.run);
    ASSERT_EQ(f.run.net.Values.RowCount, c.rows);
    f.run.params.MinDampingFactor = c.min_damping;
    const auto ending = EndingOf([&] { CalculateHeads(f.run); });
    ASSERT_TRUE(ending.returned) << c.rows << " rows: " << f.screen.Text(24);
    EXPECT_EQ(f.run.iter.InitialDampingFactor, c.start_damping) << c.rows << " rows";
    EXPECT_EQ(f.run.params.MinDampingFactor, c.min_damping == 0 ? 4 : c.min_damping);
  }
}

TEST(IterationLimits, The30000thIterationStillRunsThenTheCalculationEnds) {
  SolverFixture f;
  Chain(2, false).Load(f.run);
  // No correction can be at or below a negative limit, so the iteration never converges,
  // while the corrections stay far from divergence.
  f.run.net.Values.AllowableImbalance = -1;
  std::string last_line;
  CheckingKeyboard keys([&] { last_line = f.screen.Text(18, 11, 16); });
  f.run.console.keyboard = &keys;
  const auto ending = EndingOf([&] { CalculateHeads(f.run); });
  EXPECT_TRUE(f.FailedWith(ending, "ERROR.  MAX ITERATIONS EXCEEDED"));
  EXPECT_EQ(f.run.iter.IterationNumber, 30001);
  // While the message waits for its key, the last table line carries the number of the
  // 30000th iteration: the line drawn after iteration 29999.
  EXPECT_EQ(last_line, " 30000");
}

}  // namespace
}  // namespace vork
