// Whole runs of the program on 200 generated projects, laid out by the stand-in menu program,
// once with the sparse elimination and once with the plain one on the full square matrix: the
// results file, the updated project file and record 51 must be the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

#include "driver/program.h"
#include "solver/sparse_elimination.h"
#include "support/dense_elimination.h"
#include "support/generated_networks.h"
#include "support/run_fixture.h"

namespace vork {
namespace {

using netgen::Layout;
using testing::RunFixture;

struct WholeRun {
  int exit_status = 0;
  int16_t return_status = 0;
  int16_t iterations = 0;
  std::string message, results, project, record51;
};

WholeRun RunIn(const std::filesystem::path& prepared, const std::string& name,
               std::shared_ptr<Elimination> with) {
  RunFixture f;
  for (const auto& entry : std::filesystem::directory_iterator(prepared)) {
    std::filesystem::copy_file(entry.path(), f.Path(entry.path().filename().string()));
  }
  f.InstallMenuProgram();
  f.Write("VORK.DEF", testing::ReadHostFile(prepared / "VORK.DEF"));
  f.run.iter.Solver = std::move(with);
  WholeRun w;
  w.exit_status = RunProgram(f.run).exit_status;
  w.return_status = f.run.ReturnStatus;
  w.iterations = f.run.iter.IterationNumber;
  w.message = f.run.console.MessageText;
  if (f.Exists(name + ".OUT")) w.results = f.Read(name + ".OUT");
  w.project = f.Read(name + ".VRK");
  w.record51 = f.Read("VORK.DEF").substr(50 * kHandoffRecordSize, kHandoffRecordSize);
  return w;
}

TEST(WholeRunElimination, TwoHundredGeneratedProjectsGiveTheSameFiles) {
  std::map<std::string, int> outcomes;
  int kept_order = 0;  // runs that went past the third iteration, on the kept row order
  for (int i = 0; i < 200; ++i) {
    netgen::Options options;
    options.layout = static_cast<Layout>(i % 3);
    options.nodes = 10 + (i * 37) % (options.layout == Layout::kLoop ? 300 : 420);
    options.seed = static_cast<uint32_t>(7000 + i);
    options.design_node_mode = i % 4 == 1;
    options.pumps = i % 8 == 2 ? 1 + i % 16 / 8 : 0;
    options.meters = i % 8 == 6 ? 1 + i % 16 / 8 : 0;
    // Numbered from the supply, the elimination fills in and exchanges rows.
    options.number_from_supply = i % 5 == 3;
    options.allowable_imbalance = i % 2 == 0 ? 0.01f : 0.0f;
    const std::string name = "G" + std::to_string(i);
    options.name = name;
    const testing::GeneratedNetwork prepared(options);
    const std::string what = testing::OptionsName(options);
    std::filesystem::remove(prepared.folder() / ("g" + std::to_string(i) + ".toml"));

    const WholeRun s = RunIn(prepared.folder(), name, std::make_shared<SparseElimination>());
    const WholeRun d =
        RunIn(prepared.folder(), name, std::make_shared<testing::DenseElimination>());
    EXPECT_EQ(s.exit_status, d.exit_status) << what;
    EXPECT_EQ(s.return_status, d.return_status) << what;
    EXPECT_EQ(s.iterations, d.iterations) << what;
    EXPECT_EQ(s.message, d.message) << what;
    EXPECT_EQ(s.results, d.results) << what;
    EXPECT_EQ(s.project, d.project) << what;
    EXPECT_EQ(s.record51, d.record51) << what;
    ++outcomes[s.results.empty() ? s.message : "results written"];
    if (s.iterations > 3) ++kept_order;
  }
  for (const auto& [outcome, count] : outcomes) {
    RecordProperty(outcome, std::to_string(count));
    std::printf("%4d  %s\n", count, outcome.c_str());
  }
  std::printf("%4d  past the third iteration\n", kept_order);
  EXPECT_GE(outcomes["results written"], 150);  // whole runs, not failures, make the most of them
  EXPECT_GE(kept_order, 150);
}

}  // namespace
}  // namespace vork
