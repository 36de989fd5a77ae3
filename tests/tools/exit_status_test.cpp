// The one table of exit statuses: what the programs say of each is what the stand-in's README
// documents, row for row.
#include "exit_status.h"

#include <gtest/gtest.h>

#include <map>

#include "support/run_fixture.h"
#include "text.h"

namespace vork::menu {
namespace {

// The rows "| n | meaning |" of the README's table of exit statuses.
std::map<int, std::string> DocumentedStatuses(const std::string& readme) {
  std::map<int, std::string> rows;
  const size_t table = readme.find("| status | meaning |");
  EXPECT_NE(table, std::string::npos);
  for (const std::string& line : SplitLines(readme.substr(table))) {
    if (line.empty()) break;
    int status = 0;
    char meaning[400];
    if (std::sscanf(line.c_str(), "| %d | %399[^|]|", &status, meaning) == 2) {
      rows[status] = Trim(meaning);
    }
  }
  return rows;
}

TEST(ExitStatuses, TheProgramsTableIsTheDocumentedOne) {
  const std::map<int, std::string> documented = DocumentedStatuses(vork::testing::ReadHostFile(
      std::filesystem::path(VORK_SOURCE_DIR) / "tools" / "vork-menu" / "README.md"));
  std::map<int, std::string> programs;
  for (const ExitStatus& status : ExitStatuses()) programs[status.status] = status.meaning;
  EXPECT_EQ(programs, documented);
}

TEST(ExitStatuses, EachSaysWhatItMeansAndWhetherTheCalculationRanToItsResults) {
  EXPECT_EQ(ExitStatusLine(kExitNotAdequate),
            "EXIT STATUS 6: CONVERGED: DESIGN NOT ADEQUATE, OR WITHOUT A DESIGN BASIS A FAILING "
            "CHECK (THE SUPPLY SHORT OR BELOW THE CUSHION, A PRESSURE BELOW 0, A SPRINKLER BELOW "
            "ITS LEAST PRESSURE); THE REASONS ARE LISTED");
  EXPECT_EQ(ExitStatusLine(1), "EXIT STATUS 1: NOT ONE OF THE PROGRAM'S OWN");
  for (const int status : {kExitConverged, kExitNotConfirmed, kExitFlagged, kExitNotAdequate}) {
    EXPECT_TRUE(FindExitStatus(status)->completed) << status;
  }
  for (const int status : {kExitProjectFault, kExitFailed}) {
    EXPECT_FALSE(FindExitStatus(status)->completed) << status;
  }
}

}  // namespace
}  // namespace vork::menu
