// The Newton iteration on generated networks, with a keyboard that never has a key waiting, as
// an unattended calculation runs: whole calculations and time per iteration on trees, gridded
// systems and looped mains from 100 to 16,000 nodes, with the sparse elimination and, where it
// finishes in reasonable time, the plain one on the full square matrix beside it; and the
// linear step alone in a kept-order iteration, against its multiply-add count.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "console/keyboard.h"
#include "console/memory_screen.h"
#include "driver/calculation.h"
#include "solver/equations.h"
#include "solver/linear_solve.h"
#include "solver/recording_host.h"
#include "solver/sparse_elimination.h"
#include "support/dense_elimination.h"
#include "support/generated_networks.h"

namespace vork {
namespace {

class SilentKeyboard : public Keyboard {
 public:
  int16_t ReadKeyNoWait() override { return kNoKey; }
  int16_t WaitKey() override { return kKeyEsc; }
};

class NoInterrupts final : public Interrupts {
 public:
  void Poll() override {}
};

netgen::Options OptionsOf(const benchmark::State& state, bool from_supply = false) {
  netgen::Options options;
  options.layout = static_cast<netgen::Layout>(state.range(0));
  options.nodes = static_cast<int>(state.range(1));
  options.name = "BENCH";
  // Numbered from the supply outwards, every main node's neighbours fill in as the elimination
  // goes in its own order.
  options.number_from_supply = from_supply;
  return options;
}

struct BenchRun {
  MemoryScreen screen;
  SilentKeyboard keys;
  Run run;
  BenchRun(const testing::GeneratedNetwork& net, bool dense) {
    run.console.screen = &screen;
    run.console.keyboard = &keys;
    net.Load(run);
    if (dense) run.iter.Solver = std::make_shared<testing::DenseElimination>();
  }
};

// range(0) layout, range(1) nodes, range(2) 1 for the plain elimination.
void Calculation(benchmark::State& state) {
  const testing::GeneratedNetwork net(OptionsOf(state));
  const bool dense = state.range(2) == 1;
  int16_t iterations = 0, equations = 0;
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto bench = std::make_unique<BenchRun>(net, dense);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    CalculateHeads(bench->run);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    iterations = bench->run.iter.IterationNumber;
    equations = bench->run.iter.EquationCount;
    state.PauseTiming();
    bench.reset();
    state.ResumeTiming();
  }
  state.SetLabel(std::string(testing::LayoutName(OptionsOf(state).layout)) +
                 (dense ? " plain" : " sparse"));
  state.counters["equations"] = equations;
  state.counters["iterations"] = iterations;
  state.counters["ms_per_iteration"] =
      1000 * seconds / static_cast<double>(state.iterations()) / iterations;
}

// One kept-order linear step of the converged network's equations, elimination and passes.
// range(0) layout, range(1) nodes, range(2) 1 for nodes numbered from the supply.
void KeptOrderLinearStep(benchmark::State& state) {
  const bool from_supply = state.range(2) == 1;
  const testing::GeneratedNetwork net(OptionsOf(state, from_supply));
  BenchRun bench(net, false);
  CalculateHeads(bench.run);
  IterationState& it = bench.run.iter;
  if (it.IterationNumber <= 3) {
    state.SkipWithError("converged before the order was kept");
    return;
  }
  RecordingHost host;
  IterationPolls polls(host, it);
  EvaluateElements(bench.run.net, it, polls);
  ClearEquations(bench.run.net.Values, it, polls);
  BuildEquations(bench.run.net, it, polls);
  const std::vector<float> rhs = it.NodeImbalance;
  auto& solver = static_cast<SparseElimination&>(*it.Solver);
  NoInterrupts poll;
  for (auto _ : state) {
    std::copy(rhs.begin(), rhs.end(), it.NodeImbalance.begin());
    LinearSystem system{it.EquationCount, it.PivotOrder.data(), it.RowScale.data(),
                        it.NodeImbalance.data(), it.NodeCorrection.data()};
    benchmark::DoNotOptimize(solver.Solve(it.NodeMatrix, false, system, poll));
  }
  state.SetLabel(std::string(testing::LayoutName(OptionsOf(state).layout)) +
                 (from_supply ? " numbered from the supply" : ""));
  state.counters["equations"] = it.EquationCount;
  state.counters["stored_entries"] = static_cast<double>(solver.stored_entries());
  state.counters["multiply_adds"] = static_cast<double>(solver.multiply_adds());
  // What the multiply-adds would take at one per nanosecond (1 GFLOP/s).
  state.counters["ms_at_1GFLOPs"] = static_cast<double>(solver.multiply_adds()) / 1e6;
}

constexpr int kTree = static_cast<int>(netgen::Layout::kTree);
constexpr int kGrid = static_cast<int>(netgen::Layout::kGrid);
constexpr int kLoop = static_cast<int>(netgen::Layout::kLoop);

void Sizes(benchmark::internal::Benchmark* b) {
  // A gridded system's loops add pipes: 14,500 nodes come near the 16,382 elements.
  for (const int layout : {kTree, kGrid, kLoop}) {
    for (const int nodes : {100, 1000, 4000, 10000, layout == kGrid ? 14500 : 16000}) {
      b->Args({layout, nodes, 0});
    }
    for (const int nodes : {100, 1000, 4000}) b->Args({layout, nodes, 1});
  }
}

void StepSizes(benchmark::internal::Benchmark* b) {
  for (const int layout : {kTree, kGrid, kLoop}) {
    for (const int nodes : {1000, 10000, layout == kGrid ? 14500 : 16000}) {
      b->Args({layout, nodes, 0});
    }
  }
  // Heavy fill: trees and gridded systems numbered from the supply outwards.
  for (const int layout : {kTree, kGrid}) {
    for (const int nodes : {1000, 4000, 10000}) b->Args({layout, nodes, 1});
  }
}

BENCHMARK(Calculation)->Apply(Sizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(KeptOrderLinearStep)->Apply(StepSizes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vork
