// The hand-back's work made on threads side by side (the results file read in pieces, the
// node and element tables beside the flags, the page's sheets, the exports) gives the very
// bytes one thread makes, on a sample and on generated networks large enough to be cut in
// pieces.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "menu/common/own_thread.h"
#include "menu/session/calculation_outcome.h"
#include "menu/session/prepare_calculation.h"
#include "menu/session/result_set.h"
#include "menu_folder_fixture.h"

namespace vork::menu {
namespace {

class ReportInOneThreadTest : public testing::MenuFolderTest {
 protected:
  // The outcome's lines and every file of the set that the report stage makes.
  std::vector<std::string> Made() const {
    const Project project = ReadCalculatedProject(work_);
    ResultsReadAhead ahead = ReadResultsAhead(work_);
    const CalculationOutcome outcome =
        ReadCalculationOutcome(work_, project, 0, false, date_, &ahead);
    std::vector<std::string> made = outcome.lines;
    made.push_back(std::to_string(outcome.exit_status));
    if (!outcome.results) return made;
    for (ResultSetFile& file : ResultSetFiles(MakeReportInput(project, outcome, date_))) {
      made.push_back(file.name);
      made.push_back(std::move(file.bytes));
    }
    return made;
  }

  void ExpectTheSameInOneThread(const std::string& what) {
    // The menu program the calculation hands back to.
    vork::testing::WriteHostFile(Path("VORK.EXE"), "#!/bin/sh\n");
    std::filesystem::permissions(Path("VORK.EXE"), std::filesystem::perms::owner_all);
    ASSERT_TRUE(Menu().calculate) << what << ": " << shown_;
    ASSERT_TRUE(Calculate()) << what;
    const std::vector<std::string> threads = Made();
    ASSERT_GT(threads.size(), 8u) << what << ": no set made";
    std::vector<std::string> one_thread;
    {
      const OnOneThread one;
      one_thread = Made();
    }
    ASSERT_EQ(threads.size(), one_thread.size()) << what;
    for (size_t i = 0; i < threads.size(); ++i) {
      EXPECT_TRUE(threads[i] == one_thread[i]) << what << ": part " << i << " differs";
    }
  }
};

TEST_F(ReportInOneThreadTest, ASample) {
  CopySample("hmd");
  ExpectTheSameInOneThread("hmd");
}

TEST_F(ReportInOneThreadTest, GeneratedNetworks) {
  ForEachLargeNetwork([this](const std::string& what) { ExpectTheSameInOneThread(what); });
}

}  // namespace
}  // namespace vork::menu
