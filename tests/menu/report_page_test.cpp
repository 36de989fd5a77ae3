// The report of a converged calculation: the water supply lines of the terminal report, and the
// printable page with its sheets, the verdict, the worksheets in path order, the warning marks,
// every printed page's identification and the description it was calculated from.
#include "menu/report/report_page.h"

#include <gtest/gtest.h>

#include "menu/results/design_check.h"
#include "menu/project/project_description.h"
#include "menu/results/results_report.h"
#include "menu/report/sha256.h"
#include "two_pipe_results.h"

namespace vork::menu {
namespace {

size_t Find(const std::string& text, const std::string& what) {
  const size_t at = text.find(what);
  EXPECT_NE(at, std::string::npos) << "no '" << what << "' in\n" << text;
  return at;
}

TEST(ReportTables, TheTerminalReportGivesEachSupplyItsVerdict) {
  const ResultsFile results = ReadResultsFile(testing::kTwoPipeResults, "TWO.OUT");
  const Project project = ReadProjectDescription(testing::kTwoPipeProject);
  std::string report;
  const DesignCheck check = CheckDesign(project, results, "2026-12-24");
  for (const std::string& line : ResultsReport(results, project, check)) report += line + "\n";
  // 20 gpm at the 60 psi given, with 100 gpm of hose: 120 gpm, where the test gives
  // 80 - 20 x (120/500)^1.85 = 80 - 20 x 0.071365 = 78.5727 psi: 18.57 psi over the 60.
  Find(report, "  WATER SUPPLY AT NODE 1:\n"
               "    FLOW TEST 80.0 PSI STATIC, 60.0 PSI RESIDUAL AT 500 GPM\n"
               "    DEMAND 20.0 GPM AT 60.00 PSI, HOSE 100 GPM: TOTAL 120.0 GPM\n"
               "    AVAILABLE AT 120.0 GPM: 78.57 PSI\n"
               "    SAFETY MARGIN 18.57 PSI (23.6 PERCENT OF THE AVAILABLE PRESSURE)\n"
               "    SUPPLY ADEQUATE\n");
  EXPECT_LT(Find(report, "SUPPLY ADEQUATE"), Find(report, "NODES"));
}

TEST(ReportPage, HoldsEverySheetWithTheReasonsAndWarningsMarkedWhereTheyOccur) {
  const ResultsFile results = ReadResultsFile(testing::kTwoPipeResults, "TWO.OUT");
  const Project project = ReadProjectDescription(testing::kTwoPipeProject);
  DesignCheck check = CheckDesign(project, results, "2026-12-24");
  check.warnings.push_back({0, 2, "VELOCITY OVER THE LIMIT IN ELEMENT 2"});
  ReportInput input;
  input.project = &project;
  input.results = &results;
  input.check = &check;
  input.outcome = {"CONVERGED."};
  input.date = "2026-12-24";
  const std::string page = ReportPage(input);

  // The sprinkler at node 3 stands at -1.5 psi: a negative pressure and a low sprinkler, the
  // reasons of the verdict; the flow test has no date, and element 2 a velocity: warnings.
  ASSERT_EQ(check.reasons.size(), 2u);
  ASSERT_EQ(check.warnings.size(), 2u);
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find("http"), page.find("http://www.w3.org/2000/svg"));  // the SVG's own name
  const size_t summary = Find(page, "id=\"summary\"");
  const size_t graph = Find(page, "id=\"graph-1\"");
  const size_t diagram = Find(page, "id=\"diagram-1\"");
  const size_t worksheets = Find(page, "id=\"worksheets\"");
  const size_t nodes = Find(page, "id=\"nodes\"");
  const size_t appendix = Find(page, "id=\"description\"");
  EXPECT_LT(summary, graph);
  EXPECT_LT(graph, diagram);
  EXPECT_LT(diagram, worksheets);
  EXPECT_LT(worksheets, nodes);
  EXPECT_LT(nodes, appendix);
  // Every printed page names the project and its number among all the pages; the summary the
  // description's hash, the appendix the description itself.
  Find(page, "@top-left { content: \"PROJECT TWO: TWO PIPES & A SPRINKLER\";");
  Find(page, "content: \"SHEET \" counter(page) \" OF \" counter(pages);");
  Find(page, "content: \"CALCULATED 2026-12-24\";");
  EXPECT_LT(Find(page, Sha256Hex(testing::kTwoPipeProject)), graph);
  EXPECT_GT(Find(page, "title = &quot;TWO PIPES &amp; A SPRINKLER&quot;\n[calculation]"), appendix);
  Find(page, "TWO PIPES &amp; A SPRINKLER");
  Find(page, "HYDRANT &lt;4&gt;");
  Find(page, "<p class=\"verdict adequate\">SUPPLY ADEQUATE</p>");
  // Without a design basis the supply alone is checked, and what failed is said first.
  EXPECT_LT(Find(page, "<p class=\"verdict short\" id=\"verdict\">SUPPLY CHECK ONLY: NO "
                       "DESIGN BASIS GIVEN</p>"),
            Find(page, "<p class=\"verdict adequate\">SUPPLY ADEQUATE</p>"));
  EXPECT_EQ(page.find(">none<"), std::string::npos);
  Find(page, "18.57 PSI (23.6 PERCENT OF THE AVAILABLE PRESSURE)");
  Find(page, "<span class=\"mark\">R1</span> NEGATIVE PRESSURE AT NODE 3");
  Find(page, "<span class=\"mark\">R2</span> SPRINKLER AT NODE 3: -1.50 PSI, BELOW THE MINIMUM "
             "OF 7 PSI");
  Find(page, "<span class=\"mark\">W1</span> FLOW TEST OF SUPPLY NODE 1 HAS NO DATE");
  // From the sprinkler at node 3 back to the supply: element 2, which falls 12 ft (5.195 psi)
  // to node 2 and is marked, then element 1 to the supply at 60 psi; node 3 marked in the node
  // table.
  const size_t walk = Find(page, "<tr class=\"path\"><th colspan=\"19\">PATH 1: FROM THE "
                                 "DESIGN SPRINKLER AT NODE 3 BACK TO THE SOURCE AT NODE 1</th>");
  EXPECT_LT(walk, Find(page, "<tr class=\"step warn\"><td>3</td><td>2</td><td>2</td>"
                             "<td>3.16</td><td>20.00</td><td>20.00</td>"));
  EXPECT_LT(Find(page, "<td>-1.500</td><td>5.195</td>"),
            Find(page, "<tr class=\"step\"><td>2</td><td>1</td><td>1</td><td></td>"
                       "<td>0.00</td><td>20.00</td>"));
  Find(page, "<td>50.000</td><td>0.000</td>");
  Find(page, "<tr class=\"path-end\"><td>1</td><td class=\"text\" colspan=\"13\">SOURCE</td>"
             "<td>60.000</td>");
  EXPECT_GT(Find(page, "<span class=\"mark\">W2</span></td></tr>"), worksheets);
  EXPECT_GT(Find(page, "<span class=\"mark\">R1 R2</span></td></tr>"), nodes);
}

TEST(ReportPage, EscapesOnlyTheCharactersHtmlGivesAMeaning) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"plain text, 1.5 in", "plain text, 1.5 in"},
      {"&", "&amp;"},
      {"a<b>c", "a&lt;b&gt;c"},
      {"name = \"TREE\"", "name = &quot;TREE&quot;"},
      {"<<&&>>", "&lt;&lt;&amp;&amp;&gt;&gt;"},
      {"ends with a quote\"", "ends with a quote&quot;"},
      {"'single' stays", "'single' stays"},
  };
  for (const auto& [text, escaped] : cases) EXPECT_EQ(EscapeHtml(text), escaped) << text;
}

}  // namespace
}  // namespace vork::menu
