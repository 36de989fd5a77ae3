// The whole Newton iteration on generated gridded networks of a few sizes, with a keyboard
// that never has a key waiting, as an unattended calculation runs.
#include <benchmark/benchmark.h>

#include "../tests/solver/test_network.h"
#include "console/keyboard.h"
#include "console/memory_screen.h"
#include "solver/newton_iteration.h"

namespace vork {
namespace {

class SilentKeyboard : public Keyboard {
 public:
  int16_t ReadKeyNoWait() override { return kNoKey; }
  int16_t WaitKey() override { return kKeyEsc; }
};

void SolveGrid(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0)), columns = static_cast<int>(state.range(1));
  // The same total demand at every size, so the 4-inch supply main can carry it: a grid whose
  // sprinklers the supply cannot feed runs dry and never settles.
  const float k_factor = 50.0f / static_cast<float>(rows * columns);
  const testing::TestNetwork net = testing::GridNetwork(rows, columns, false, k_factor);
  MemoryScreen screen;
  SilentKeyboard keys;
  int16_t iterations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Run run;
    run.console.screen = &screen;
    run.console.keyboard = &keys;
    net.Load(run);
    run.net.Values.AllowableImbalance = 0.01f;
    state.ResumeTiming();
    RunNewtonIteration(run);
    iterations = run.iter.IterationNumber;
  }
  state.counters["nodes"] = rows * columns;
  state.counters["iterations"] = iterations;
}

BENCHMARK(SolveGrid)->Args({10, 10})->Args({20, 20})->Args({25, 40})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vork
