// The results stage on generated networks of about 100 to 16,000 nodes: writing the results
// file and updating the project file, beside the whole iteration where it finishes in
// reasonable time, and the number text form against its plain expansion.
// The networks come from the generator and the stand-in's preparation, loaded as the run
// loads them; the results stage is timed on the values of one element pass (its work does not
// depend on how far the iteration went).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>
#include <random>

#include "common/number_text.h"
#include "common/seven_digits.h"
#include "driver/calculation.h"
#include "driver/handoff_records.h"
#include "driver/results_stage.h"
#include "network/load_network.h"
#include "network_generator.h"
#include "menu/session/prepare_calculation.h"
#include "project_folder.h"
#include "solver/pipe_law.h"
#include "support/run_fixture.h"

namespace vork {
namespace {

using testing::RunFixture;

// A generated project prepared by the stand-in in a folder of its own, and a run loaded from
// the hand-off files there.
struct PreparedNetwork {
  explicit PreparedNetwork(netgen::Layout layout, int nodes) {
    netgen::Options options;
    options.layout = layout;
    options.nodes = nodes;
    options.name = "BENCH";
    netgen::WriteProjectFolder(netgen::Generate(options), f.folder.path());
    menu::PrepareCalculation(menu::WorkFolder(f.run.drives));
    Load(f.run);
    rows = f.run.net.Values.RowCount;
  }

  void Load(Run& run) const {
    run.params = {};
    run.net = {};
    ReadCalcParameters(run, "C:VORK.TMP");
    CreateElementTable(run.net, run.params.ElementCount);
    LoadNetworkFile(run, "C:VORK.CAL");
  }

  // Flows and sprinkler values of one element pass over the loaded heads.
  void ElementPass() {
    PrepareElementConstants(f.run.net, f.run.params.DefaultCFactor, f.run.iter);
    for (int16_t row = 1; row <= f.run.net.Values.RowCount; ++row) {
      if (f.run.net.Elements.At(row, 14) < 80) EvaluatePipeRow(f.run.net, f.run.iter, row);
    }
  }

  RunFixture f;
  int rows = 0;
};

PreparedNetwork& Network(netgen::Layout layout, int nodes) {
  static std::map<std::pair<int, int>, std::unique_ptr<PreparedNetwork>> prepared;
  auto& slot = prepared[{static_cast<int>(layout), nodes}];
  if (!slot) slot = std::make_unique<PreparedNetwork>(layout, nodes);
  return *slot;
}

netgen::Layout LayoutOf(const benchmark::State& state) {
  return static_cast<netgen::Layout>(state.range(0));
}

void Counters(benchmark::State& state, int rows) {
  state.counters["nodes"] = static_cast<double>(state.range(1));
  state.counters["rows"] = rows;
}

void ResultsFile(benchmark::State& state) {
  PreparedNetwork& net = Network(LayoutOf(state), static_cast<int>(state.range(1)));
  net.ElementPass();
  // A new file each time, as in a run: the stand-in deletes the old results file when it
  // prepares the calculation (truncating an old one costs the file system more).
  const std::filesystem::path results = net.f.folder.path() / "BENCH.OUT";
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(results);
    state.ResumeTiming();
    WriteResultsFile(net.f.run);
  }
  Counters(state, net.rows);
}

void ProjectFileUpdate(benchmark::State& state) {
  PreparedNetwork& net = Network(LayoutOf(state), static_cast<int>(state.range(1)));
  net.ElementPass();
  WriteResultsFile(net.f.run);  // the node numbers as the update sees them
  for (auto _ : state) {
    net.f.keys.Type(' ');  // a key for a pressure warning, should there be one
    UpdatePressureEstimates(net.f.run);
  }
  Counters(state, net.rows);
}

// The whole iteration of the same networks, to set the results stage beside it.
void Iteration(benchmark::State& state) {
  PreparedNetwork& net = Network(LayoutOf(state), static_cast<int>(state.range(1)));
  int16_t iterations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Run& run = net.f.run;
    net.Load(run);
    run.progress = {};
    run.iter = {};
    state.ResumeTiming();
    CalculateHeads(run);
    iterations = run.iter.IterationNumber;
  }
  Counters(state, net.rows);
  state.counters["iterations"] = iterations;
}

constexpr int kTree = static_cast<int>(netgen::Layout::kTree);
constexpr int kGrid = static_cast<int>(netgen::Layout::kGrid);
constexpr int kLoop = static_cast<int>(netgen::Layout::kLoop);

void Sizes(benchmark::internal::Benchmark* b) {
  for (int nodes : {100, 1000, 4000, 10000, 16000}) b->Args({kTree, nodes});
  for (int nodes : {1000, 10000}) b->Args({kGrid, nodes});
  b->Args({kLoop, 10000});
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(ResultsFile)->Apply(Sizes);
BENCHMARK(ProjectFileUpdate)->Apply(Sizes);
BENCHMARK(Iteration)->Apply(Sizes)->Iterations(3);

// Results-file figures: pressures, flows, lengths, friction losses per foot.
std::vector<float> TypicalValues() {
  std::mt19937 random(5);
  std::vector<float> values;
  for (int i = 0; i < 4096; ++i) {
    const float scale = std::pow(10.0f, std::uniform_real_distribution<float>(-6, 4)(random));
    values.push_back(scale * std::uniform_real_distribution<float>(1, 10)(random));
  }
  return values;
}

void NumberTextForm(benchmark::State& state) {
  const std::vector<float> values = TypicalValues();
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(NumberText(values[i++ & 4095]));
}

void SevenDigitsByTheExpansion(benchmark::State& state) {
  const std::vector<float> values = TypicalValues();
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(SevenDigitsByExpansion(values[i++ & 4095]));
}

void SevenDigitsByWholeNumbers(benchmark::State& state) {
  const std::vector<float> values = TypicalValues();
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(SevenDigitsByIntegers(values[i++ & 4095]));
}

BENCHMARK(NumberTextForm);
BENCHMARK(SevenDigitsByTheExpansion);
BENCHMARK(SevenDigitsByWholeNumbers);

}  // namespace
}  // namespace vork
