// The report of a converged calculation: elements in element-number order in the terminal
// report and the worksheets, and the printable page with its sheets, verdict and warning marks.
#include "report_page.h"

#include <gtest/gtest.h>

#include "project_description.h"
#include "results_report.h"
#include "results_tables.h"
#include "run_warnings.h"

namespace vork::menu {
namespace {

// Supply 1 feeds node 2 by element 1, node 2 the sprinkler at node 3 by element 2. Node 2's
// rows run to node 3 first and to the supply last, so element 2 comes first in the file.
const char kResults[] =
    "\"TWO PIPES & A SPRINKLER\"\r\n"
    " 3 , 1 , 0 , 1 , 0 , 0 , 2 , .01 , .001 , .0005 , 0 , 0 , 0 \r\n"
    " 2 , 3 , 20 , 0 , 0 , 50 \r\n"
    " 2 , 1 ,-20 , 0 , 0 , 50 \r\n"
    " 3 , 2 ,-20 , 20 , 0 ,-1.5 \r\n"
    " 2 , 0 , 0 , 0 , 50 , 2 , 1.049 ,-20 , .1 , 0 ,"
    " 3 , 3.16 , 12 , 20 ,-1.5 , 100 , 120 , 7.42 , 10 , .3 \r\n"
    " 2 , 0 , 0 , 0 , 50 , 1 , 2.067 , 20 , .01 , 0 ,"
    " 1 , 0 , 0 ,-20 , 60 , 100 , 150 , 1.91 , 1 , .02 \r\n"
    " 3 , 3.16 , 12 , 20 ,-1.5 , 2 , 1.049 , 20 , .1 , 5.19 ,"
    " 2 , 0 , 0 , 0 , 50 , 100 , 120 , 7.42 , 10 , .3 \r\n"
    " 3 ,-1.5 , 20 , 3.16 \r\n";

const char kProject[] = R"(
[project]
name = "TWO"
title = "TWO PIPES & A SPRINKLER"
[calculation]
mode = "plain"
[[supply]]
node = 1
pressure = 60
test = { static = 80, residual = 60, flow = 500, location = "HYDRANT <4>" }
hose_allowance = 100
[[node]]
number = 2
[[node]]
number = 3
elevation = 12
k_factor = 3.16
[[pipe]]
from = 1
to = 2
diameter = 2.067
length = 100
type = 2
[[pipe]]
from = 2
to = 3
diameter = 1.049
length = 100
type = 3
)";

size_t Find(const std::string& text, const std::string& what) {
  const size_t at = text.find(what);
  EXPECT_NE(at, std::string::npos) << "no '" << what << "' in\n" << text;
  return at;
}

TEST(ReportTables, ElementsRunInElementNumberOrder) {
  const ResultsFile results = ReadResultsFile(kResults, "TWO.OUT");
  const std::vector<ElementResult> elements = ElementResults(results);
  ASSERT_EQ(elements.size(), 2u);
  EXPECT_EQ(elements[0].number, 1);
  EXPECT_EQ(elements[0].from, 1);  // the flow runs from the supply ...
  EXPECT_EQ(elements[0].to, 2);
  EXPECT_FLOAT_EQ(elements[0].pressure_from, 60);
  EXPECT_FLOAT_EQ(elements[0].pressure_to, 50);
  EXPECT_EQ(elements[1].number, 2);
  EXPECT_EQ(elements[1].from, 2);  // ... and on to the sprinkler 12 ft up
  EXPECT_EQ(elements[1].to, 3);
  EXPECT_NEAR(elements[1].elevation_head, 12 / 2.31, 1e-4);
  EXPECT_FLOAT_EQ(elements[1].friction_loss, 10);

  std::string report;
  for (const std::string& line : ResultsReport(results)) report += line + "\n";
  EXPECT_LT(Find(report, "     1     1     2    2.067"), Find(report, "     2     2     3    1.049"));
}

TEST(ReportTables, TheTerminalReportEndsItsSummaryWithTheVerdict) {
  const ResultsFile results = ReadResultsFile(kResults, "TWO.OUT");
  const Project project = ReadProjectDescription(kProject);
  std::string report;
  for (const std::string& line : ResultsReport(results, DemandsAtSupplies(project, results))) {
    report += line + "\n";
  }
  // 20 gpm at the 60 psi given, with 100 gpm of hose: 120 gpm, where the test gives
  // 80 - 20 x (120/500)^1.85 = 80 - 20 x 0.071365 = 78.5727 psi: 18.57 psi over the 60.
  Find(report, "    DEMAND 20.0 GPM AT 60.00 PSI, HOSE 100 GPM: TOTAL 120.0 GPM\n"
               "    AVAILABLE AT 120.0 GPM: 78.57 PSI\n"
               "    SAFETY MARGIN 18.57 PSI (23.6 PERCENT OF THE AVAILABLE PRESSURE)\n"
               "    SUPPLY ADEQUATE\n");
  EXPECT_LT(Find(report, "SUPPLY ADEQUATE"), Find(report, "NODES"));
}

TEST(ReportPage, HoldsEverySheetWithTheWarningsMarkedWhereTheyOccur) {
  const ResultsFile results = ReadResultsFile(kResults, "TWO.OUT");
  const Project project = ReadProjectDescription(kProject);
  ReportInput input;
  input.project = &project;
  input.results = &results;
  input.demands = DemandsAtSupplies(project, results);
  input.outcome = {"CONVERGED."};
  input.warnings = ResidualPressureWarnings(results);
  input.warnings.push_back({0, 2, "VELOCITY OVER THE LIMIT IN ELEMENT 2"});
  input.date = "2026-12-24";
  const std::string page = ReportPage(input);

  ASSERT_EQ(input.warnings.size(), 2u);  // the sprinkler at node 3 stands at -1.5 psi
  EXPECT_EQ(input.warnings[0].node, 3);
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find("http"), page.find("http://www.w3.org/2000/svg"));  // the SVG's own name
  const size_t summary = Find(page, "id=\"summary\"");
  const size_t graph = Find(page, "id=\"graph-1\"");
  const size_t worksheets = Find(page, "id=\"worksheets\"");
  const size_t nodes = Find(page, "id=\"nodes\"");
  EXPECT_LT(summary, graph);
  EXPECT_LT(graph, worksheets);
  EXPECT_LT(worksheets, nodes);
  Find(page, "TWO PIPES &amp; A SPRINKLER");
  Find(page, "HYDRANT &lt;4&gt;");
  Find(page, "<p class=\"verdict adequate\">SUPPLY ADEQUATE</p>");
  Find(page, "18.57 PSI (23.6 PERCENT OF THE AVAILABLE PRESSURE)");
  Find(page, "<span class=\"mark\">W1</span> NEGATIVE RESIDUAL PRESSURE AT NODE 3: -1.50 PSI");
  // Element 1 before element 2 in the worksheet, element 2 and node 3 marked.
  EXPECT_LT(Find(page, "<tr><td>1</td><td>1</td><td>2</td><td>20.0</td>"),
            Find(page, "<tr class=\"warn\"><td>2</td><td>2</td><td>3</td><td>20.0</td>"));
  Find(page, "<tr class=\"warn\"><td>3</td>");
  EXPECT_GT(Find(page, "<span class=\"mark\">W2</span></td></tr>"), worksheets);
  EXPECT_GT(Find(page, "<span class=\"mark\">W1</span></td></tr>"), nodes);
}

}  // namespace
}  // namespace vork::menu
