// Projects whose pipes partly carry no water at the design point (closed branch lines, drops to
// closed sprinklers, dead-end stubs), calculated through the whole cycle as an engineer does:
// prepared by the stand-in menu program, calculated, and calculated again from the estimates
// the run wrote back. Their heads are held against an independent double-precision solution.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "driver/program.h"
#include "solver/reference_solution.h"
#include "support/generated_networks.h"
#include "support/run_fixture.h"

namespace vork {
namespace {

namespace fs = std::filesystem;
using netgen::Layout;
using testing::ReferenceSolution;
using testing::RunFixture;
using testing::TempFolder;

struct Pass {
  int exit_status = 0;
  bool converged = false;
  bool second_try = false;
  bool still_water = false;  // the calculation found still parts
  int iterations = 0;        // both tries together
  std::string message, results, project, record51;
  double worst = 0;  // largest head difference from the independent solution, psi
};

// A project folder calculated pass after pass, each pass starting from the estimates the one
// before wrote back.
class ProjectCycle {
 public:
  // A description of the stand-in's (NAME.toml), or a generated project.
  ProjectCycle(const std::string& file_name, const std::string& description) {
    testing::WriteHostFile(folder_.path() / file_name, description);
  }
  explicit ProjectCycle(const netgen::Options& options) {
    netgen::WriteProjectFolder(netgen::Generate(options), folder_.path());
  }

  // The rows in the order of the generator's numbering: the survey below was made on those
  // network files.
  Pass Calculate(bool settle_still_water) {
    const menu::PreparedCalculation prepared =
        menu::PrepareCalculation(menu::WorkFolder(testing::DrivesOf(folder_.path())), "", 0,
                                 menu::NodeOrder::kAsNumbered);
    const std::string name = prepared.project.name;
    Run loaded;
    testing::LoadPreparedNetwork(loaded, folder_.path());
    const ReferenceSolution reference = testing::SolveReference(loaded);

    RunFixture f;
    for (const auto& entry : fs::directory_iterator(folder_.path())) {
      fs::copy_file(entry.path(), f.Path(entry.path().filename().string()));
    }
    f.InstallMenuProgram();
    f.Write("VORK.DEF", testing::ReadHostFile(folder_.path() / "VORK.DEF"));
    f.run.iter.SettleStillWater = settle_still_water;
    Pass p;
    p.exit_status = RunProgram(f.run).exit_status;
    p.converged = f.Exists(name + ".OUT");
    p.second_try = f.run.iter.StiffIteration;
    p.still_water = f.run.iter.HasStillWater;
    p.iterations = f.run.iter.IterationsInAll;
    p.message = f.run.console.MessageText;
    p.project = f.Read(name + ".VRK");
    p.record51 = f.Read("VORK.DEF").substr(50 * kHandoffRecordSize, kHandoffRecordSize);
    if (p.converged) {
      p.results = f.Read(name + ".OUT");
      for (int16_t e = 1; e <= f.run.net.Values.RowCount; ++e) {
        const float* r = f.run.net.Elements.Row(e);
        p.worst = std::max(p.worst, std::fabs(r[6] - reference.head.at(r[1])));
      }
      testing::WriteHostFile(folder_.path() / (name + ".OUT"), p.results);
    }
    testing::WriteHostFile(folder_.path() / (name + ".VRK"), p.project);
    return p;
  }

 private:
  TempFolder folder_;
};

std::string Source(const std::string& path) {
  return testing::ReadHostFile(fs::path(VORK_SOURCE_DIR) / path);
}

netgen::Options StillBranches(Layout layout, int nodes, uint32_t seed, bool design_node) {
  netgen::Options options;
  options.layout = layout;
  options.nodes = nodes;
  options.seed = seed;
  options.design_node_mode = design_node;
  options.still_branches = true;
  options.allowable_imbalance = 0.001f;
  return options;
}

// Each of these ran into the stiffer try or the iteration limit at 0.001 psi, in its first
// calculation or in the recalculation from the pressures it wrote back.
TEST(StillWater, CyclesWithStillPipesConvergeToTheSolution) {
  struct Case {
    const char* what;
    ProjectCycle cycle;
  };
  Case cases[] = {
      {"closed sample", {"closed.toml", Source("examples/closed/closed.toml")}},
      {"office with closed drops",
       {"office.toml", Source("tests/menu/projects/office_drops.toml")}},
      {"tree of 200 nodes, design node", ProjectCycle(StillBranches(Layout::kTree, 200, 3, true))},
      {"grid with closed lines, design node",
       ProjectCycle(StillBranches(Layout::kGrid, 600, 3, true))},
      {"looped main, design node", ProjectCycle(StillBranches(Layout::kLoop, 200, 2, true))},
  };
  for (Case& c : cases) {
    for (const char* pass : {"first calculation", "recalculation from the written estimates"}) {
      SCOPED_TRACE(std::string(c.what) + ", " + pass);
      const Pass p = c.cycle.Calculate(true);
      std::printf("%s, %s: %s, %d iterations%s, %.6f psi off\n", c.what, pass,
                  p.converged ? "converged" : p.message.c_str(), p.iterations,
                  p.second_try ? " (stiffer try)" : "", p.worst);
      EXPECT_TRUE(p.converged) << p.message << " after " << p.iterations;
      if (!p.converged) break;  // the recalculation would start from the same estimates
      EXPECT_TRUE(p.still_water);
      EXPECT_FALSE(p.second_try);
      EXPECT_LE(p.iterations, 100);
      EXPECT_LE(p.worst, 0.01);
      RecordProperty(
          std::string(c.what) + ", " + pass,
          std::to_string(p.iterations) + " iterations, " + std::to_string(p.worst) + " psi off");
    }
  }
}

// The sizes of the survey below; VORK_STILL_WATER_NODES="200 1000 10000" widens it and prints
// a line per network.
std::vector<int> SurveySizes(bool& widened) {
  std::vector<int> sizes;
  const char* text = std::getenv("VORK_STILL_WATER_NODES");
  widened = text != nullptr;
  std::istringstream in(widened ? text : "150");
  for (int n; in >> n;) sizes.push_back(n);
  return sizes;
}

int Median(std::vector<int> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// Generated networks of every layout in both modes, each once with still branches and once with
// a trickle at every closed sprinkler, calculated with the still-water rule and without. A
// network without still parts gives the same bytes. One whose files change converges where it
// failed, or comes closer to the independent solution, or stays within the allowable imbalance
// of it (a run that stops at another iteration stops at another point of that band).
TEST(StillWater, GeneratedNetworksChangeOnlyTowardsTheSolution) {
  int unchanged = 0, closer = 0, within = 0, farther = 0, second_tries = 0;
  std::vector<int> still_iterations, flowing_iterations;
  bool widened = false;
  for (const int nodes : SurveySizes(widened)) {
    for (const Layout layout : {Layout::kTree, Layout::kGrid, Layout::kLoop}) {
      for (const bool design_node : {false, true}) {
        for (const bool still : {false, true}) {
          for (uint32_t seed = 1; seed <= 2; ++seed) {
            netgen::Options options = StillBranches(layout, nodes, seed, design_node);
            options.still_branches = still;
            const std::string what = testing::OptionsName(options) + (still ? ", still" : "");
            ProjectCycle before_cycle(options), after_cycle(options);
            const Pass before = before_cycle.Calculate(false);
            const Pass after = after_cycle.Calculate(true);
            const bool same = before.results == after.results && before.project == after.project &&
                              before.record51 == after.record51 &&
                              before.exit_status == after.exit_status;
            const double band = options.allowable_imbalance;
            if (same) {
              ++unchanged;
            } else if (after.converged && (!before.converged || after.worst <= before.worst)) {
              ++closer;
            } else if (after.converged && after.worst <= band && before.worst <= band) {
              ++within;
            } else {
              ++farther;
              ADD_FAILURE() << what << ": " << before.worst << " psi off before, " << after.worst
                            << " after";
            }
            if (widened) {
              std::printf("%-50s %5d -> %3d iterations, %.6f -> %.6f psi off%s\n", what.c_str(),
                          before.iterations, after.iterations, before.worst, after.worst,
                          before.converged ? "" : " (failed before)");
            }
            if (!still) {
              // Every closed sprinkler draws a trickle: nothing stands still, nothing moves.
              EXPECT_FALSE(after.still_water) << what;
              EXPECT_TRUE(same) << what;
              EXPECT_EQ(before.iterations, after.iterations) << what;
              flowing_iterations.push_back(after.iterations);
              continue;
            }
            EXPECT_TRUE(after.converged) << what << ": " << after.message;
            EXPECT_LE(after.worst, 0.01) << what;
            still_iterations.push_back(after.iterations);
            if (after.second_try) ++second_tries;
          }
        }
      }
    }
  }
  std::printf(
      "unchanged %d, changed and closer %d, changed within %g psi of the solution %d, "
      "changed and farther %d\n",
      unchanged, closer, 0.001, within, farther);
  std::printf(
      "median iterations: still branches %d, the same networks flowing %d; %d stiffer "
      "tries\n",
      Median(still_iterations), Median(flowing_iterations), second_tries);
  RecordProperty("unchanged", unchanged);
  RecordProperty("closer", closer);
  RecordProperty("within_the_band", within);
  RecordProperty("farther", farther);
  RecordProperty("median_iterations_still", Median(still_iterations));
  RecordProperty("median_iterations_flowing", Median(flowing_iterations));
  EXPECT_EQ(farther, 0);
  EXPECT_EQ(second_tries, 0);
  // Still water costs the iteration no more than flowing water.
  EXPECT_LE(Median(still_iterations), Median(flowing_iterations));
}

}  // namespace
}  // namespace vork
