// The stand-in menu program's stages around the calculation, on generated trees and gridded
// systems of 1,000 to 16,000 nodes: reading the description (and taking the project from what
// the preparation kept of it, as the hand-back does), planning the calculation (checks,
// project file, the rows in their order), the hand-off files' text, reading the results back
// with the checks of the design, the report page, the exports and the terminal report. Each
// network is prepared and calculated once, as an engineer's cycle does it; the stages are then
// timed on what it left. `make bench` runs these beside the whole cycle as a process
// (bench/whole_cycle.sh).
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "menu/session/calculation_outcome.h"
#include "driver/program.h"
#include "menu/handoff/handoff_files.h"
#include "network_generator.h"
#include "menu/project/project_cache.h"
#include "menu/session/prepare_calculation.h"
#include "project_folder.h"
#include "menu/session/result_set.h"
#include "menu/report/results_csv.h"
#include "menu/report/results_json.h"
#include "menu/results/results_report.h"
#include "support/run_fixture.h"

namespace vork::menu {
namespace {

constexpr char kDate[] = "2026-12-24";

// A generated project calculated once in a folder of its own, and the outcome read from it.
struct CalculatedNetwork {
  CalculatedNetwork(netgen::Layout layout, int nodes) {
    netgen::Options options;
    options.layout = layout;
    options.nodes = nodes;
    options.name = "BENCH";
    netgen::WriteProjectFolder(netgen::Generate(options), f.folder.path());
    const WorkFolder folder(f.run.drives);
    PrepareCalculation(folder, kDate);
    const std::string handoff = f.Read("VORK.DEF");
    f.InstallMenuProgram();
    f.Write("VORK.DEF", handoff);
    project = ReadProject(folder);
    status = RunProgram(f.run).exit_status;
  }

  CalculationOutcome Outcome() const {
    return ReadCalculationOutcome(WorkFolder(f.run.drives), project, f.run.ReturnStatus, false,
                                  kDate);
  }

  testing::RunFixture f;
  Project project;
  int status = 0;
};

CalculatedNetwork& Network(const benchmark::State& state) {
  static std::map<std::pair<int64_t, int64_t>, std::unique_ptr<CalculatedNetwork>> made;
  auto& slot = made[{state.range(0), state.range(1)}];
  if (!slot) {
    slot = std::make_unique<CalculatedNetwork>(static_cast<netgen::Layout>(state.range(0)),
                                               static_cast<int>(state.range(1)));
  }
  return *slot;
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (const int nodes : {1000, 10000, 16000})
    b->Args({static_cast<int>(netgen::Layout::kTree), nodes});
  for (const int nodes : {1000, 10000, 14500})
    b->Args({static_cast<int>(netgen::Layout::kGrid), nodes});
  b->Unit(benchmark::kMillisecond);
}

void DescriptionRead(benchmark::State& state) {
  const CalculatedNetwork& n = Network(state);
  const WorkFolder folder(n.f.run.drives);
  for (auto _ : state) benchmark::DoNotOptimize(ReadProject(folder));
  state.counters["nodes"] = static_cast<double>(state.range(1));
}
BENCHMARK(DescriptionRead)->Apply(Sizes);

// The hand-back's project taken from what the preparation kept of it, in its place.
void ProjectKept(benchmark::State& state) {
  const CalculatedNetwork& n = Network(state);
  const std::string kept = ProjectCacheBytes(n.project);
  for (auto _ : state) benchmark::DoNotOptimize(ProjectFromCache(kept, n.project.description));
  state.counters["nodes"] = static_cast<double>(state.range(1));
}
BENCHMARK(ProjectKept)->Apply(Sizes);

// Checks, the project file read, estimates, the rows in the order of little fill.
void CalculationPlan(benchmark::State& state) {
  const CalculatedNetwork& n = Network(state);
  const WorkFolder folder(n.f.run.drives);
  for (auto _ : state) benchmark::DoNotOptimize(PlanCalculation(n.project, folder, kDate));
}
BENCHMARK(CalculationPlan)->Apply(Sizes);

void HandoffText(benchmark::State& state) {
  const CalculatedNetwork& n = Network(state);
  const PreparedCalculation plan = PlanCalculation(n.project, WorkFolder(n.f.run.drives), kDate);
  for (auto _ : state) {
    benchmark::DoNotOptimize(NetworkFileText(plan.project, plan.rows));
    benchmark::DoNotOptimize(ProjectFileText(plan.project, plan.state));
  }
}
BENCHMARK(HandoffText)->Apply(Sizes);

// The results file read back, in node order, the flags and the design's checks.
void ResultsRead(benchmark::State& state) {
  const CalculatedNetwork& n = Network(state);
  for (auto _ : state) benchmark::DoNotOptimize(n.Outcome());
}
BENCHMARK(ResultsRead)->Apply(Sizes);

void Page(benchmark::State& state) {
  const CalculatedNetwork& n = Network(state);
  const CalculationOutcome outcome = n.Outcome();
  const ReportInput input = MakeReportInput(n.project, outcome, kDate);
  for (auto _ : state) benchmark::DoNotOptimize(ReportPage(input));
}
BENCHMARK(Page)->Apply(Sizes);

void Exports(benchmark::State& state) {
  const CalculatedNetwork& n = Network(state);
  const CalculationOutcome outcome = n.Outcome();
  const ReportInput input = MakeReportInput(n.project, outcome, kDate);
  for (auto _ : state) {
    benchmark::DoNotOptimize(ResultsJson(input));
    benchmark::DoNotOptimize(NodeTableCsv(input));
    benchmark::DoNotOptimize(PipeTableCsv(input));
  }
}
BENCHMARK(Exports)->Apply(Sizes);

void TerminalReport(benchmark::State& state) {
  const CalculatedNetwork& n = Network(state);
  const CalculationOutcome outcome = n.Outcome();
  for (auto _ : state) {
    benchmark::DoNotOptimize(ResultsReport(*outcome.results, n.project, *outcome.check));
  }
}
BENCHMARK(TerminalReport)->Apply(Sizes);

}  // namespace
}  // namespace vork::menu
