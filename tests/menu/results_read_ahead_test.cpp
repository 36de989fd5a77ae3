// The results file read ahead, while the description is: taken only where it is the project's,
// and an outcome read with it the very one read without it, its faults included.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "menu/common/menu_error.h"
#include "menu/report/results_json.h"
#include "menu/session/calculation_outcome.h"
#include "menu/session/prepare_calculation.h"
#include "menu/session/result_set.h"
#include "menu_folder_fixture.h"

namespace vork::menu {
namespace {

namespace fs = std::filesystem;

class ResultsReadAheadTest : public testing::MenuFolderTest {
 protected:
  void SetUp() override {
    // The menu program the calculation hands back to.
    vork::testing::WriteHostFile(Path("VORK.EXE"), "#!/bin/sh\n");
    fs::permissions(Path("VORK.EXE"), fs::perms::owner_all);
    CopySample("tree");
    ASSERT_TRUE(Menu().calculate) << shown_;
    ASSERT_TRUE(Calculate());
  }
  fs::path InCalculation(const std::string& name) const { return work_.CalculationFolder() / name; }
  // The outcome in words and figures, as the JSON export gives them; or the fault it raised.
  std::string OutcomeText(const Project& project, ResultsReadAhead* ahead) const {
    try {
      const CalculationOutcome outcome =
          ReadCalculationOutcome(work_, project, 0, false, date_, ahead);
      std::string text = std::to_string(outcome.exit_status) + "\n";
      for (const std::string& line : outcome.lines) text += line + "\n";
      if (outcome.results) text += ResultsJson(MakeReportInput(project, outcome, date_));
      return text;
    } catch (const MenuError& error) {
      return std::string("FAULT ") + error.what();
    }
  }
};

TEST_F(ResultsReadAheadTest, TheProjectsResultsFileIsTakenAndGivesTheSameOutcome) {
  ResultsReadAhead ahead = ReadResultsAhead(work_);
  EXPECT_EQ(ahead.file_name, "TREE.OUT");
  ASSERT_TRUE(ahead.results.valid());
  const Project project = ReadCalculatedProject(work_);
  const std::string read_after = OutcomeText(project, nullptr);
  EXPECT_NE(read_after.find("CONVERGED."), std::string::npos) << read_after;
  EXPECT_EQ(OutcomeText(project, &ahead), read_after);
  EXPECT_FALSE(ahead.results.valid()) << "the read-ahead was not taken";
}

// The calculation's folder as it may stand: the read-ahead is left where it is not the
// project's file, and the outcome is the one read without it.
TEST_F(ResultsReadAheadTest, AFileOfAnotherNameOrTwoFilesAreLeft) {
  const Project project = ReadCalculatedProject(work_);
  struct Case {
    const char* what;
    void (*arrange)(const fs::path& folder);
    const char* file_name;  // the read-ahead's
  };
  const Case kCases[] = {
      {"another project's results only",
       [](const fs::path& folder) { fs::rename(folder / "TREE.OUT", folder / "OTHER.OUT"); },
       "OTHER.OUT"},
      {"two results files",
       [](const fs::path& folder) { fs::copy_file(folder / "TREE.OUT", folder / "OTHER.OUT"); },
       ""},
      {"none", [](const fs::path& folder) { fs::remove(folder / "TREE.OUT"); }, ""},
  };
  const std::string results = Read(".vork/TREE.OUT");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    c.arrange(work_.CalculationFolder());
    ResultsReadAhead ahead = ReadResultsAhead(work_);
    EXPECT_EQ(ahead.file_name, c.file_name);
    EXPECT_EQ(OutcomeText(project, &ahead), OutcomeText(project, nullptr));
    for (const char* name : {"TREE.OUT", "OTHER.OUT"}) fs::remove(InCalculation(name));
    vork::testing::WriteHostFile(InCalculation("TREE.OUT"), results);
  }
}

TEST_F(ResultsReadAheadTest, AFaultOfTheFileIsRaisedAsWithout) {
  const Project project = ReadCalculatedProject(work_);
  std::string results = Read(".vork/TREE.OUT");
  results.resize(results.size() / 2);  // cut short
  vork::testing::WriteHostFile(InCalculation("TREE.OUT"), results);
  ResultsReadAhead ahead = ReadResultsAhead(work_);
  const std::string without = OutcomeText(project, nullptr);
  EXPECT_EQ(without.rfind("FAULT ", 0), 0u) << without;
  EXPECT_EQ(OutcomeText(project, &ahead), without);
}

}  // namespace
}  // namespace vork::menu
