// Whole Newton iterations on generated networks of every kind, once with the sparse elimination
// and once with the plain one on the full square matrix: the element table, the node arrays,
// the iteration count and the way the calculation ended must be the same, bit for bit.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "driver/calculation.h"
#include "solver/solver_fixture.h"
#include "solver/sparse_elimination.h"
#include "solver/test_network.h"
#include "support/dense_elimination.h"
#include "support/generated_networks.h"

namespace vork {
namespace {

using netgen::Layout;
using testing::EndingOf;
using testing::GeneratedNetwork;
using testing::SolverFixture;
using testing::TestNetwork;

template <typename T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

struct Calculated {
  testing::Ending ending;
  std::string message;
  int16_t iterations = 0;
};

// A network of the tests' own, or a generated one with its start estimates moved.
struct Network {
  const TestNetwork* made = nullptr;
  const GeneratedNetwork* generated = nullptr;
  float start_offset = 0;
  void Load(Run& run) const {
    if (made != nullptr) made->Load(run);
    if (generated != nullptr) generated->Load(run, start_offset);
  }
};

Calculated Calculate(SolverFixture& f, const Network& net, std::shared_ptr<Elimination> with,
                     float allowable) {
  net.Load(f.run);
  f.run.net.Values.AllowableImbalance = allowable;
  f.run.iter.Solver = std::move(with);
  Calculated c;
  c.ending = EndingOf([&] { CalculateHeads(f.run); });
  c.message = f.run.console.MessageText;
  c.iterations = f.run.iter.IterationNumber;
  return c;
}

// Runs both; returns the message the calculation ended with.
std::string ExpectSameCalculation(const Network& net, const std::string& what,
                                  float allowable = 0.001f) {
  SolverFixture sparse_run, dense_run;
  const Calculated s =
      Calculate(sparse_run, net, std::make_shared<SparseElimination>(), allowable);
  const Calculated d =
      Calculate(dense_run, net, std::make_shared<testing::DenseElimination>(), allowable);
  EXPECT_EQ(s.ending.returned, d.ending.returned) << what;
  EXPECT_EQ(s.ending.fault, d.ending.fault) << what;
  EXPECT_EQ(s.ending.end.has_value(), d.ending.end.has_value()) << what;
  EXPECT_EQ(s.message, d.message) << what;
  EXPECT_EQ(s.iterations, d.iterations) << what;
  EXPECT_EQ(sparse_run.keys.polls(), dense_run.keys.polls()) << what;
  const ElementTable& st = sparse_run.run.net.Elements;
  const ElementTable& dt = dense_run.run.net.Elements;
  for (int e = 0; e <= st.last_row() && e <= dt.last_row(); ++e) {
    EXPECT_EQ(std::memcmp(st.Row(e), dt.Row(e), 15 * sizeof(float)), 0) << what << ", row " << e;
  }
  EXPECT_TRUE(SameBits(sparse_run.run.net.ElementCoef, dense_run.run.net.ElementCoef)) << what;
  const IterationState& si = sparse_run.run.iter;
  const IterationState& di = dense_run.run.iter;
  EXPECT_TRUE(SameBits(si.NodeImbalance, di.NodeImbalance)) << what;
  EXPECT_TRUE(SameBits(si.NodeCorrection, di.NodeCorrection)) << what;
  EXPECT_TRUE(SameBits(si.PivotOrder, di.PivotOrder)) << what;
  EXPECT_TRUE(SameBits(si.RowScale, di.RowScale)) << what;
  EXPECT_TRUE(SameBits(si.CorrectionSign, di.CorrectionSign)) << what;
  EXPECT_EQ(si.OutOfTolerance, di.OutOfTolerance) << what;
  EXPECT_EQ(si.MaximumImbalance, di.MaximumImbalance) << what;
  EXPECT_EQ(sparse_run.run.params.DampingFactor, dense_run.run.params.DampingFactor) << what;
  return s.ending.returned ? "converged" : s.message;
}

TEST(EliminationEquivalence, GeneratedNetworksOfEveryKindCalculateTheSame) {
  int converged = 0;
  for (const Layout layout : {Layout::kTree, Layout::kGrid, Layout::kLoop}) {
    for (const int nodes : {14, 60, 250}) {
      for (int variant = 0; variant < 5; ++variant) {
        netgen::Options options;
        options.layout = layout;
        options.nodes = nodes;
        options.seed = static_cast<uint32_t>(100 * nodes + variant);
        options.design_node_mode = variant == 1;
        options.pumps = variant == 2 ? 1 : 0;
        options.meters = variant == 3 ? 1 : 0;
        // Numbered from the supply, the elimination fills in and exchanges rows.
        options.number_from_supply = variant == 4;
        const GeneratedNetwork generated(options);
        const std::string what = testing::OptionsName(options);
        if (ExpectSameCalculation({nullptr, &generated}, what) == "converged") {
          ++converged;
        }
      }
    }
  }
  EXPECT_GE(converged, 30);  // most of them converge: the comparison covers whole calculations
}

TEST(EliminationEquivalence, FailedCalculationsEndTheSame) {
  // Start estimates thousands of psi off: the fourth iteration's corrections still average more
  // than 500 psi.
  netgen::Options far_off;
  far_off.layout = Layout::kLoop;
  far_off.nodes = 40;
  const GeneratedNetwork generated(far_off);
  EXPECT_EQ(ExpectSameCalculation({nullptr, &generated, 4000}, "far-off estimates"),
            "DIVERGENCE OCCURRED.  CHECK FOR OVERSIZED, MISSING PIPES");

  // A node held only by a pump that does not run: its row of the matrix is all 0.
  TestNetwork cut_off;
  cut_off.supply = 1;
  cut_off.nodes = {{2, 60}, {3, 60, 0, 5.6f}, {10, 60}, {1, 65, 0, 0, 0, true}};
  cut_off.links = {{2, 1, testing::LinkKind::kPipe, 2.067f, 40, 3},
                   {2, 3, testing::LinkKind::kPipe, 1.049f, 12, 3},
                   {2, 10, testing::LinkKind::kPump}};
  cut_off.links[2].line_a = 100;
  cut_off.links[2].line_b = -2;
  EXPECT_EQ(ExpectSameCalculation({&cut_off}, "pump-held node"),
            "NO SOLUTION.  CHECK DATA FOR DISCONTINUITIES, ETC");
}

}  // namespace
}  // namespace vork
