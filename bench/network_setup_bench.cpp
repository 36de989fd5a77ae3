// The stages that run once before the iteration, on generated trees, gridded systems and looped
// mains of 1,000 to 16,000 nodes prepared by the stand-in as for a real run: the stand-in's
// preparation itself, loading the network file into the element table, and finding the unknown
// of every row's own and far node.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>

#include "solver/node_numbering.h"
#include "support/generated_networks.h"

namespace vork {
namespace {

const testing::GeneratedNetwork& NetworkOf(const benchmark::State& state) {
  static std::map<std::pair<int64_t, int64_t>, std::unique_ptr<testing::GeneratedNetwork>> made;
  auto& slot = made[{state.range(0), state.range(1)}];
  if (!slot) {
    netgen::Options options;
    options.layout = static_cast<netgen::Layout>(state.range(0));
    options.nodes = static_cast<int>(state.range(1));
    options.name = "BENCH";
    slot = std::make_unique<testing::GeneratedNetwork>(options);
  }
  return *slot;
}

void Label(benchmark::State& state, const Run& run) {
  state.SetLabel(testing::LayoutName(static_cast<netgen::Layout>(state.range(0))));
  state.counters["nodes"] = static_cast<double>(state.range(1));
  state.counters["rows"] = run.net.Values.RowCount;
}

// range(0) layout, range(1) nodes. What the engineer waits for between starting the menu program
// and the calculation: reading and checking the project, the start estimates, the element rows
// in their order, and the project file and hand-off files written to the disk. They come out
// the same each time, so the other cases read the same files.
void PrepareCalculation(benchmark::State& state) {
  const testing::GeneratedNetwork& net = NetworkOf(state);
  const menu::WorkFolder folder(testing::DrivesOf(net.folder()));
  size_t rows = 0;
  for (auto _ : state) {
    const menu::PreparedCalculation prepared = menu::PrepareCalculation(folder);
    rows = prepared.rows.rows.size();
    benchmark::DoNotOptimize(rows);
  }
  state.SetLabel(testing::LayoutName(static_cast<netgen::Layout>(state.range(0))));
  state.counters["nodes"] = static_cast<double>(state.range(1));
  state.counters["rows"] = static_cast<double>(rows);
}

// range(0) layout, range(1) nodes. The network file is read from the disk each time, as the run
// reads it; the empty element table it fills is made outside the timing.
void LoadNetworkFile(benchmark::State& state) {
  const testing::GeneratedNetwork& net = NetworkOf(state);
  testing::RunFixture f;
  f.run.drives = testing::DrivesOf(net.folder());
  ReadCalcParameters(f.run, "C:VORK.TMP");
  for (auto _ : state) {
    state.PauseTiming();
    f.run.net = {};
    CreateElementTable(f.run.net, f.run.params.ElementCount);
    state.ResumeTiming();
    LoadNetworkFile(f.run, "C:VORK.CAL");
  }
  Label(state, f.run);
  state.SetBytesProcessed(
      static_cast<int64_t>(state.iterations()) *
      static_cast<int64_t>(std::filesystem::file_size(net.folder() / "VORK.CAL")));
}

// range(0) layout, range(1) nodes.
void RowUnknowns(benchmark::State& state) {
  testing::RunFixture f;
  NetworkOf(state).Load(f.run);
  SizeNodeArrays(f.run.net, f.run.iter);
  NumberNodes(f.run.net, f.run.iter);
  for (auto _ : state) {
    FindRowUnknowns(f.run.net, f.run.iter);
    benchmark::DoNotOptimize(f.run.iter.UpdateFarUnknown.data());
  }
  Label(state, f.run);
}

void Sizes(benchmark::internal::Benchmark* b) {
  // A gridded system's loops add pipes: 14,500 nodes come near the 16,382 elements.
  for (const auto layout : {netgen::Layout::kTree, netgen::Layout::kGrid, netgen::Layout::kLoop}) {
    for (const int nodes : {1000, 10000, layout == netgen::Layout::kGrid ? 14500 : 16000}) {
      b->Args({static_cast<int>(layout), nodes});
    }
  }
}

BENCHMARK(PrepareCalculation)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadNetworkFile)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(RowUnknowns)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vork
