// Flat start estimates: the guard that keeps an untouched first step from passing as converged,
// and that it leaves every run which already converges right bit for bit as it was.
#include "solver/flat_start_gate.h"

#include <gtest/gtest.h>

#include <cstring>

#include "common/number_text.h"
#include "driver/calculation.h"
#include "solver/test_network.h"
#include "support/run_fixture.h"

namespace vork {
namespace {

using testing::EndingOf;
using testing::GridNetwork;
using testing::LinkKind;
using testing::RunFixture;
using testing::TestNetwork;
using testing::TestNode;

TestNetwork Tree(bool flat_start) {
  TestNetwork net;
  net.supply = 1;
  const auto start = [&](float fall) { return flat_start ? 70.0f : 70.0f - fall; };
  net.nodes = {{2, start(5)},           {3, start(15), 0, 5.6f}, {4, start(10)},
               {5, start(20), 0, 5.6f}, {6, start(22), 0, 8.0f}, {1, 70, 0, 0, 0, true}};
  net.links = {{2, 1, LinkKind::kPipe, 3.068f, 80, 3},
               {2, 3, LinkKind::kPipe, 1.049f, 15, 3},
               {2, 4},
               {4, 5, LinkKind::kPipe, 1.38f, 12, 3},
               {4, 6, LinkKind::kPipe, 1.38f, 20, 3}};
  return net;
}

struct Solved {
  bool returned = false;
  int16_t iterations = 0;
  std::vector<float> table;  // every cell of the element table after the run
  float average = 0;
};

Solved Solve(const TestNetwork& net, bool hold_flat_starts, float allowable = 0.01f,
             const std::vector<float>* heads = nullptr) {
  RunFixture f;
  net.Load(f.run);
  f.run.net.Values.AllowableImbalance = allowable;
  f.run.iter.HoldFlatStarts = hold_flat_starts;
  if (heads) {  // start estimates as written back: the number text of each head, read again
    for (int e = 1; e <= f.run.net.Values.RowCount; ++e) {
      f.run.net.Elements.At(e, 6) = (*heads)[static_cast<size_t>(2 * e)];
      f.run.net.Elements.At(e, 9) = (*heads)[static_cast<size_t>(2 * e + 1)];
    }
  }
  Solved s;
  s.returned = EndingOf([&] { CalculateHeads(f.run); }).returned;
  s.iterations = f.run.iter.IterationNumber;
  for (int e = 0; e <= f.run.net.Values.RowCount; ++e) {
    for (int c = 0; c < kElementColumns; ++c) s.table.push_back(f.run.net.Elements.At(e, c));
  }
  s.average = f.run.net.Values.AverageImbalance;
  return s;
}

float Head(const Solved& s, float node) {
  for (size_t i = kElementColumns; i < s.table.size(); i += kElementColumns) {
    if (s.table[i + 1] == node) return s.table[i + 6];
  }
  return -1;
}

void ExpectMatchesReference(const Solved& s, const TestNetwork& falling, float allowable,
                            const char* what) {
  ASSERT_TRUE(s.returned) << what;
  const std::vector<double> reference = falling.Reference();
  size_t u = 0;
  for (const TestNode& node : falling.nodes) {
    if (!node.given_head) {
      EXPECT_NEAR(Head(s, node.number), reference[u++], allowable) << what;
    }
  }
}

bool SameBits(const Solved& a, const Solved& b) {
  return a.returned == b.returned && a.iterations == b.iterations &&
         a.table.size() == b.table.size() &&
         std::memcmp(a.table.data(), b.table.data(), a.table.size() * sizeof(float)) == 0 &&
         std::memcmp(&a.average, &b.average, sizeof(float)) == 0;
}

TEST(FlatStartGate, FlatStartsConvergeToTheSolutionNotToTheLoadedHeads) {
  struct Case {
    const char* what;
    TestNetwork flat, falling;
  };
  const Case cases[] = {{"tree", Tree(true), Tree(false)},
                        {"grid", GridNetwork(5, 6, true), GridNetwork(5, 6, false)}};
  // A new project: the default allowable imbalance, every estimate the supply's head.
  const float allowable = 0.25f;
  for (const Case& c : cases) {
    // Without the guard the first step passes with nothing solved.
    const Solved unguarded = Solve(c.flat, false, allowable);
    EXPECT_EQ(unguarded.iterations, 1) << c.what;
    EXPECT_EQ(Head(unguarded, 2), c.flat.Node(2).head) << c.what;

    const Solved guarded = Solve(c.flat, true, allowable);
    EXPECT_GT(guarded.iterations, 1) << c.what;
    ExpectMatchesReference(guarded, c.falling, allowable, c.what);
  }
}

TEST(FlatStartGate, RunsThatConvergeRightAreBitForBitUnchanged) {
  const TestNetwork networks[] = {Tree(false), GridNetwork(5, 6, false)};
  for (const TestNetwork& net : networks) {
    const Solved guarded = Solve(net, true), unguarded = Solve(net, false);
    EXPECT_TRUE(SameBits(guarded, unguarded));
    EXPECT_GT(guarded.iterations, 1);
  }
  // A design-node calculation from a flat start: its extra equation is never within tolerance
  // at the start, so the guard never acts.
  const TestNetwork design = testing::DesignNodeNetwork(true);
  const Solved guarded = Solve(design, true);
  EXPECT_TRUE(guarded.returned);
  EXPECT_TRUE(SameBits(guarded, Solve(design, false)));
}

TEST(FlatStartGate, RerunFromWrittenBackEstimatesConvergesAtOnceWithHeadsAsLoaded) {
  const TestNetwork networks[] = {Tree(true), GridNetwork(5, 6, true)};
  for (const TestNetwork& net : networks) {
    const Solved first = Solve(net, true);
    ASSERT_TRUE(first.returned);
    // The estimates go back into the project file as number text.
    std::vector<float> heads(first.table.size() / kElementColumns * 2);
    for (size_t e = 1; e < heads.size() / 2; ++e) {
      heads[2 * e] = std::stof(NumberText(first.table[e * kElementColumns + 6]));
      heads[2 * e + 1] = std::stof(NumberText(first.table[e * kElementColumns + 9]));
    }
    const Solved rerun = Solve(net, true, 0.01f, &heads);
    EXPECT_TRUE(rerun.returned);
    EXPECT_EQ(rerun.iterations, 1);
    for (size_t e = 1; e < heads.size() / 2; ++e) {
      EXPECT_EQ(rerun.table[e * kElementColumns + 6], heads[2 * e]);
    }
  }
}

}  // namespace
}  // namespace vork
