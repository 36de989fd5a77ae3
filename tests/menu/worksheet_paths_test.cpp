// The worksheets' paths of calculated networks: every element walked once, each path a chain
// of steps from node to node, the first from the design sprinkler, each start pressure with its
// elevation and friction giving the next step's, and each branch ending where an earlier path
// passed or at the source.
#include "menu/report/worksheet_paths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "driver/program.h"
#include "menu/results/results_reader.h"
#include "menu/session/prepare_calculation.h"
#include "network_generator.h"
#include "support/generated_networks.h"
#include "support/run_fixture.h"

namespace vork::menu {
namespace {

namespace fs = std::filesystem;

struct Calculated {
  Project project;
  ResultsFile results;
};

Calculated Calculate(const netgen::Options& options) {
  testing::TempFolder folder;
  netgen::WriteProjectFolder(netgen::Generate(options), folder.path());
  const PreparedCalculation prepared =
      PrepareCalculation(WorkFolder(testing::DrivesOf(folder.path())));
  testing::RunFixture f;
  for (const auto& entry : fs::directory_iterator(folder.path())) {
    if (entry.is_regular_file()) {
      fs::copy_file(entry.path(), f.Path(entry.path().filename().string()));
    }
  }
  f.InstallMenuProgram();
  f.Write("VORK.DEF", testing::ReadHostFile(folder.path() / "VORK.DEF"));
  RunProgram(f.run);
  const std::string name = prepared.project.name + ".OUT";
  Calculated c{prepared.project, ReadResultsFile(f.Read(name), name)};
  PutInNodeOrder(c.results);
  return c;
}

TEST(WorksheetPaths, WalkEveryElementOnceFromNodeToNode) {
  struct Network {
    netgen::Layout layout;
    bool design;
  };
  const Network networks[] = {{netgen::Layout::kTree, false},
                              {netgen::Layout::kGrid, false},
                              {netgen::Layout::kLoop, true},
                              {netgen::Layout::kGrid, true}};
  for (const Network& n : networks) {
    netgen::Options options;
    options.layout = n.layout;
    options.nodes = 300;
    options.design_node_mode = n.design;
    options.number_at_random = true;
    const std::string what = std::string(testing::LayoutName(n.layout)) +
                             (n.design ? " design" : " plain");
    const Calculated c = Calculate(options);
    const auto nodes = NodeResults(c.results, &c.project);
    const auto elements = PipeResults(c.results, c.project);
    const int start = DesignSprinklerOf(c.results, {});
    const std::vector<WorksheetPath> paths =
        WorksheetPaths(c.results.header, nodes, elements, start);
    ASSERT_FALSE(paths.empty()) << what;
    EXPECT_EQ(paths[0].kind, WorksheetPath::Kind::kDesign) << what;
    ASSERT_FALSE(paths[0].steps.empty()) << what;
    EXPECT_EQ(paths[0].steps[0].from, start) << what;
    EXPECT_TRUE(paths[0].at_source) << what;

    std::multiset<int> walked;
    std::set<int> passed;  // nodes of the paths before
    int breaks = 0, off_balance = 0, loose_ends = 0, loops = 0;
    for (const WorksheetPath& path : paths) {
      for (size_t s = 0; s < path.steps.size(); ++s) {
        const WorksheetStep& step = path.steps[s];
        walked.insert(step.element.element);
        const bool last = s + 1 == path.steps.size();
        const int next = last ? path.end : path.steps[s + 1].from;
        const double next_pressure =
            last ? path.end_pressure : path.steps[s + 1].start_pressure;
        breaks += step.to != next;
        EXPECT_EQ(step.start_pressure, nodes.at(step.from).pressure) << what;
        // A loop's closing element balances only within the iteration's tolerance.
        const double tolerance = path.kind == WorksheetPath::Kind::kLoop ? 0.5 : 0.02;
        off_balance += std::fabs(step.start_pressure + step.elevation + step.friction -
                                 next_pressure) > tolerance;
      }
      if (path.kind == WorksheetPath::Kind::kBranch) {
        loose_ends += !path.at_source && passed.count(path.end) == 0;
      }
      loops += path.kind == WorksheetPath::Kind::kLoop;
      for (const WorksheetStep& step : path.steps) passed.insert(step.from);
      passed.insert(path.end);
    }
    EXPECT_EQ(breaks, 0) << what;
    EXPECT_EQ(off_balance, 0) << what;
    EXPECT_EQ(loose_ends, 0) << what;
    EXPECT_EQ(walked.size(), elements.size()) << what;
    EXPECT_EQ(std::set<int>(walked.begin(), walked.end()).size(), elements.size()) << what;
    if (n.layout == netgen::Layout::kTree) {
      EXPECT_EQ(loops, 0) << what;
    } else if (n.layout == netgen::Layout::kGrid) {
      EXPECT_GT(loops, 0) << what;
    }
  }
}

}  // namespace
}  // namespace vork::menu
