// The area search on a 2,000-sprinkler gridded floor (40 branch lines of 50 sprinklers between
// two cross mains, fed at a corner; 1500 sq ft at 100 sq ft a sprinkler: 15 sprinklers, 5 along a
// line), timed beside one calculation of the same floor in the same run. The target: the search
// takes no more than 2 x (places x one calculation / cores), the cores the search's threads.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "menu/area_search/area_search.h"
#include "menu/handoff/calculation_in_memory.h"
#include "menu/handoff/calculation_setup.h"
#include "menu/handoff/handoff_files.h"
#include "menu/project/project_description.h"
#include "menu/handoff/project_file.h"
#include "menu/handoff/start_estimates.h"
#include "menu/project/supply_curve.h"
#include "support/sprinkler_floors.h"

namespace vork {
namespace {

menu::Project GriddedFloor() {
  testing::SprinklerFloor floor;
  floor.kind = testing::SprinklerFloor::Kind::kGrid;
  floor.lines = 40;
  floor.per_line = 50;
  floor.spacing = 10;
  floor.line_spacing = 10;
  floor.west_main = 6;
  floor.east_main = 4;
  return menu::NetworkForCalculation(
      menu::ReadProjectDescription(testing::FloorDescription(floor)));
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// One calculation of the floor as an ordinary project, its design area at the far corner open,
// from a new project's estimates: what a calculation of the floor costs without the search.
double OneCalculation(const menu::Project& floor, const menu::AreaSearch& search) {
  const menu::AreaCandidate& chosen = search.chosen();
  const menu::Project project =
      menu::WithDesignArea(floor, chosen.sprinklers, chosen.design_node);
  menu::ProjectFileState state;
  const auto started = std::chrono::steady_clock::now();
  const menu::CalculationSetup setup = menu::SetUpCalculation(project, state);
  menu::AddMissingEstimates(project, setup, state.estimates);
  const menu::CalculationRows rows = menu::BuildCalculationRows(project, setup, state.estimates, 0);
  const menu::CalculationInMemory run = menu::CalculateInMemory(
      project, setup, rows, menu::ProjectFileText(project, state), menu::ProjectPath(project));
  benchmark::DoNotOptimize(run.results_file.size());
  return Seconds(started);
}

// range(0): threads, 0 for one on each core.
void AreaSearchBesideOneCalculation(benchmark::State& state) {
  const menu::Project floor = GriddedFloor();
  const int threads = static_cast<int>(state.range(0));
  double search_seconds = 0, one_seconds = 0;
  menu::AreaSearch search;
  for (auto _ : state) {
    const auto started = std::chrono::steady_clock::now();
    search = menu::SearchDesignArea(floor, {}, {threads});
    search_seconds = Seconds(started);
    // The median of five: one calculation is short beside the machine's other work.
    std::vector<double> ones;
    for (int i = 0; i < 5; ++i) ones.push_back(OneCalculation(floor, search));
    std::nth_element(ones.begin(), ones.begin() + 2, ones.end());
    one_seconds = ones[2];
    state.SetIterationTime(search_seconds);
  }
  const double places = static_cast<double>(search.tried);
  const double target = 2 * places * one_seconds / search.threads;
  state.counters["sprinklers"] = 2000;
  state.counters["places"] = places;
  state.counters["threads"] = search.threads;
  state.counters["one_calc_ms"] = one_seconds * 1000;
  state.counters["search_s"] = search_seconds;
  state.counters["target_s"] = target;
  state.counters["of_target"] = search_seconds / target;
  state.counters["failed"] = static_cast<double>(search.failed_count);
  double iterations = 0;
  for (const menu::AreaCandidate& c : search.ranked) iterations += c.iterations;
  state.counters["iterations"] = iterations / static_cast<double>(search.ranked.size());
  state.SetLabel("chose " + menu::NodeRuns(search.chosen().sprinklers));
}
BENCHMARK(AreaSearchBesideOneCalculation)
    ->Arg(1)
    ->Arg(0)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace vork
