// The results for programs and spreadsheets: NAME.json and the node and pipe tables as CSV,
// made from the same input as the page (the flags at their nodes and elements, values that do
// not apply left out, texts that are not UTF-8 written all the same), and written beside the
// project by every converged cycle of the menu program and removed by the next preparation.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "menu/common/exit_status.h"
#include "menu_folder_fixture.h"
#include "menu/session/prepare_calculation.h"
#include "menu/project/project_description.h"
#include "menu/results/result_flags.h"
#include "menu/session/result_set.h"
#include "menu/report/results_csv.h"
#include "menu/report/results_json.h"
#include "menu/results/design_check.h"
#include "menu/common/text.h"
#include "two_pipe_results.h"
#include "menu/results/water_supply.h"

namespace vork::menu {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The two-pipe calculation with its flags: node 3 at -1.5 psi (a negative pressure and a
// sprinkler below 7 psi), and element 2 above a velocity limit of 5 ft/s.
class TwoPipeExports : public ::testing::Test {
 protected:
  TwoPipeExports() {
    input_.project = &project_;
    input_.results = &results_;
    check_ = CheckDesign(project_, results_, "2026-12-24");
    input_.check = &check_;
    input_.outcome = {"CONVERGED."};
    input_.flags = FindResultFlags(results_, {7, 5});
    input_.date = "2026-12-24";
    input_.exit_status = kExitFlagged;
  }

  Project project_ = ReadProjectDescription(testing::kTwoPipeProject);
  ResultsFile results_ = ReadResultsFile(testing::kTwoPipeResults, "TWO.OUT");
  DesignCheck check_;
  ReportInput input_;
};

TEST_F(TwoPipeExports, TheJsonHoldsEveryFigureWithItsFlags) {
  const json out = json::parse(ResultsJson(input_));
  EXPECT_EQ(out["format"], "vork-results");
  EXPECT_EQ(out["schema_version"], kResultsSchemaVersion);
  EXPECT_EQ(out["project"]["title"], "TWO PIPES & A SPRINKLER");
  EXPECT_EQ(out["outcome"]["exit_status"], kExitFlagged);
  EXPECT_EQ(out["outcome"]["completed"], true);
  EXPECT_EQ(out["outcome"]["meaning"], FindExitStatus(kExitFlagged)->meaning);

  // Reals are the results file's own figures, written as short as they read back.
  ASSERT_EQ(out["nodes"].size(), 3u);
  const json& node3 = out["nodes"][2];
  EXPECT_EQ(node3["number"], 3);
  EXPECT_EQ(node3["pressure"].dump(), "-1.5");
  EXPECT_EQ(node3["k_factor"].dump(), "3.16");
  EXPECT_EQ(node3["flags"], json({"negative-pressure", "low-sprinkler"}));
  EXPECT_TRUE(out["nodes"][0]["k_factor"].is_null());
  EXPECT_EQ(out["nodes"][0]["role"], "supply");

  // Elements in element order, in the direction of their flow; the fast one flagged.
  ASSERT_EQ(out["pipes"].size(), 2u);
  EXPECT_EQ(out["pipes"][0]["element"], 1);
  EXPECT_EQ(out["pipes"][0]["flags"], json::array());
  EXPECT_EQ(out["pipes"][1]["from"], 2);
  EXPECT_EQ(out["pipes"][1]["to"], 3);
  EXPECT_EQ(out["pipes"][1]["velocity"].dump(), "7.42");
  EXPECT_EQ(out["pipes"][1]["flags"], json({"high-velocity"}));

  // The supply as the summary sheet states it: 120 gpm, 78.57 psi available, 18.57 psi over.
  ASSERT_EQ(out["supplies"].size(), 1u);
  const json& supply = out["supplies"][0];
  EXPECT_EQ(supply["total_flow"].dump(), "120.0");
  EXPECT_EQ(supply["available_pressure"].dump(), "78.57");
  EXPECT_EQ(supply["margin"].dump(), "18.57");
  EXPECT_EQ(supply["verdict"], "SUPPLY ADEQUATE");
  EXPECT_EQ(supply["adequate"], true);
  EXPECT_EQ(supply["flow_test"]["location"], "HYDRANT <4>");

  ASSERT_EQ(out["flags"].size(), 3u);
  EXPECT_EQ(out["flags"][0]["kind"], "negative-pressure");
  EXPECT_EQ(out["flags"][0]["node"], 3);
  EXPECT_TRUE(out["flags"][0]["element"].is_null());
  EXPECT_EQ(out["flags"][2]["element"], 2);
  EXPECT_EQ(out["warnings"].size(), check_.warnings.size());

  // The design check: no design basis, so the supply check only, with what the results fail
  // as its reasons; the sprinkler against the least pressure.
  const json& design = out["design"];
  EXPECT_EQ(design["verdict"], "SUPPLY CHECK ONLY: NO DESIGN BASIS GIVEN");
  EXPECT_TRUE(design["basis"]["density"].is_null());
  EXPECT_EQ(design["basis"]["min_pressure"].dump(), "7.0");
  ASSERT_EQ(design["reasons"].size(), 2u);
  EXPECT_EQ(design["reasons"][0]["node"], 3);
  ASSERT_EQ(design["sprinklers"].size(), 1u);
  EXPECT_EQ(design["sprinklers"][0]["required_pressure"].dump(), "7.0");
  EXPECT_EQ(design["sprinklers"][0]["meets"], false);
}

// A title as typed in another code page (é as the byte 0xE9) is no reason to lose the results.
// The tables are written as text rather than built as json values; the file is still laid out
// as nlohmann lays out what it holds, member for member and figure for figure.
TEST_F(TwoPipeExports, TheJsonIsLaidOutAsNlohmannLaysItOut) {
  const std::string text = ResultsJson(input_);
  const nlohmann::ordered_json read = nlohmann::ordered_json::parse(text);
  EXPECT_EQ(read.dump(2) + "\n", text);
  EXPECT_EQ(read["nodes"][2]["flags"].size(), 2u);  // tables with flags and without
  ReportInput without_flags = input_;
  without_flags.flags.clear();
  const std::string bare = ResultsJson(without_flags);
  EXPECT_EQ(nlohmann::ordered_json::parse(bare).dump(2) + "\n", bare);
}

TEST_F(TwoPipeExports, ATitleThatIsNotUtf8IsWrittenAllTheSame) {
  project_.title = "CAF\xE9 ON THE CORNER";
  const json out = json::parse(ResultsJson(input_));
  EXPECT_EQ(out["project"]["title"], "CAF\xEF\xBF\xBD ON THE CORNER");
}

TEST_F(TwoPipeExports, TheCsvTablesHaveAHeaderAndARowEach) {
  EXPECT_EQ(NodeTableCsv(input_),
            "node,elevation_ft,pressure_psi,k_factor,sprinkler_gpm,outflow_gpm,role,flags\r\n"
            "1,0,60,,0,0,supply,\r\n"
            "2,0,50,,0,0,,\r\n"
            "3,12,-1.5,3.16,20,0,,negative-pressure;low-sprinkler\r\n");
  const std::vector<std::string> pipes = SplitLines(PipeTableCsv(input_));
  ASSERT_EQ(pipes.size(), 3u);
  EXPECT_EQ(pipes[0],
            "element,kind,from,to,flow_gpm,nominal_in,schedule,diameter_in,length_ft,fittings_ft,"
            "equivalent_ft,c_factor,velocity_ft_s,friction_loss_psi,loss_psi_per_ft,flags");
  // Given by its inside diameter: no nominal size and no schedule.
  EXPECT_EQ(pipes[1], "1,pipe,1,2,20,,,2.067,100,0,100,150,1.91,1,0.01,");
  EXPECT_EQ(pipes[2], "2,pipe,2,3,20,,,1.049,100,0,100,120,7.42,10,0.1,high-velocity");
}

// ---- written by the menu program ----

class MenuExports : public testing::MenuFolderTest {
 protected:
  MenuExports() {
    vork::testing::WriteHostFile(Path("VORK.EXE"), "#!/bin/sh\n");
    fs::permissions(Path("VORK.EXE"), fs::perms::owner_all);
  }
};

TEST_F(MenuExports, EveryConvergedCycleWritesThemAndTheNextPreparationRemovesThem) {
  CopySample("tree");
  ASSERT_TRUE(Menu().calculate) << shown_;
  ASSERT_TRUE(Calculate());
  EXPECT_EQ(Menu().exit_status, kExitConverged);
  EXPECT_TRUE(Shown("FOR SPREADSHEETS AND PROGRAMS: TREE.json, TREE-nodes.csv, TREE-pipes.csv."))
      << shown_;
  const json out = json::parse(Read("TREE.json"));
  EXPECT_EQ(out["project"]["name"], "TREE");
  EXPECT_EQ(out["supplies"][0]["verdict"], "SUPPLY ADEQUATE");
  EXPECT_EQ(out["outcome"]["lines"][0], "CONVERGED.");
  EXPECT_EQ(SplitLines(Read("TREE-nodes.csv")).size(), 1 + out["nodes"].size());
  EXPECT_EQ(SplitLines(Read("TREE-pipes.csv")).size(), 1 + out["pipes"].size());

  ASSERT_TRUE(Menu({'C'}).calculate);
  const Project project = ReadProject(work_);
  for (const std::string& name : ResultSetFileNames(project)) {
    EXPECT_FALSE(fs::exists(Path(name.substr(2)))) << name << " left from the last calculation";
  }
}

}  // namespace
}  // namespace vork::menu
