// The one table of exit statuses: what the programs say of each is what the stand-in's README
// and the vork manual page document, row for row.
#include "menu/common/exit_status.h"

#include <gtest/gtest.h>

#include <map>

#include "support/run_fixture.h"
#include "menu/common/text.h"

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

// The entries ".TP", ".B n", meaning of the manual page's EXIT STATUS section.
std::map<int, std::string> ManualPageStatuses(const std::string& page) {
  std::map<int, std::string> entries;
  const std::vector<std::string> lines = SplitLines(page.substr(page.find(".SH EXIT STATUS")));
  for (size_t i = 1; i + 2 < lines.size() && lines[i].rfind(".SH", 0) != 0; ++i) {
    int status = 0;
    if (lines[i] == ".TP" && std::sscanf(lines[i + 1].c_str(), ".B %d", &status) == 1) {
      entries[status] = lines[i + 2];
    }
  }
  return entries;
}

TEST(ExitStatuses, TheProgramsTableIsTheDocumentedOne) {
  const std::filesystem::path source(VORK_SOURCE_DIR);
  std::map<int, std::string> programs;
  for (const ExitStatus& status : ExitStatuses()) programs[status.status] = status.meaning;
  EXPECT_EQ(programs, DocumentedStatuses(vork::testing::ReadHostFile(
                          source / "menu" / "README.md")));
  EXPECT_EQ(programs, ManualPageStatuses(
                          vork::testing::ReadHostFile(source / "docs" / "man" / "vork.1.in")));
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
