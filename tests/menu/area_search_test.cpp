// The search for the most demanding design area: the branch lines found from the network and
// the plan, the places the installation standard's rule allows, the place chosen on layouts
// whose answer is known by hand, and the whole cycle of a searched project.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>

#include "menu/area_search/area_search.h"
#include "menu/project/branch_lines.h"
#include "menu/handoff/calculation_in_memory.h"
#include "menu/area_search/design_areas.h"
#include "menu/common/menu_error.h"
#include "menu_error_text.h"
#include "menu_folder_fixture.h"
#include "menu/session/prepare_calculation.h"
#include "menu/project/project_description.h"
#include "menu/project/supply_curve.h"
#include "support/sprinkler_floors.h"

namespace vork::menu {
namespace {

using testing::MessageOf;
using vork::testing::FloorDescription;
using vork::testing::FloorMainNode;
using vork::testing::FloorSprinkler;
using vork::testing::FloorSprinklers;
using vork::testing::SprinklerFloor;
using Kind = SprinklerFloor::Kind;

Project FloorProject(const SprinklerFloor& floor) {
  return NetworkForCalculation(ReadProjectDescription(FloorDescription(floor)));
}

AreaSearch Search(const SprinklerFloor& floor, int threads = 0) {
  return SearchDesignArea(FloorProject(floor), {}, {threads});
}

std::vector<int> Joined(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> nodes;
  for (const auto& part : parts) nodes.insert(nodes.end(), part.begin(), part.end());
  std::sort(nodes.begin(), nodes.end());
  return nodes;
}

// ---- the rule ----

struct RuleCase {
  float area, coverage;
  double spacing;
  int sprinklers, along;
};

TEST(AreaRule, CountsAreaOverCoverageAndOneAndTwoTenthsRootAOverTheSpacingRoundedUp) {
  const RuleCase cases[] = {
      {1500, 144, 12, 11, 4},  // 10.4 sprinklers, 46.5 ft along the line: 3.9 sprinklers
      {1500, 100, 10, 15, 5},  // 46.5 / 10 = 4.6
      {900, 100, 12, 9, 3},    // exactly 9, and 1.2 x 30 = 36 ft: exactly 3 at 12 ft
      {1950, 130, 10, 15, 6},  // 53 ft: 5.3
      {1500, 144, 60, 11, 1},  // a spacing beyond the side: one a line
      {200, 144, 4, 2, 2},     // never more along a line than the area holds
  };
  for (const RuleCase& c : cases) {
    SprinklerFloor floor;
    floor.area = c.area;
    floor.spacing = c.spacing;
    floor.line_spacing = c.coverage / c.spacing;
    floor.lines = 10;
    floor.per_line = 10;
    const AreaRule rule = AreaRuleOf(FloorProject(floor));
    EXPECT_EQ(rule.sprinklers, c.sprinklers) << c.area << " / " << c.coverage;
    EXPECT_EQ(rule.AlongLine(c.spacing), c.along) << c.area << " at " << c.spacing << " ft";
  }
}

TEST(AreaRule, TooFewSprinklersForTheAreaAreRefusedWithTheCount) {
  SprinklerFloor floor;
  floor.lines = 2;
  floor.per_line = 4;
  EXPECT_EQ(MessageOf([&] { Search(floor); }),
            "THE DESIGN AREA OF 1500 SQ FT AT 144 SQ FT EACH NEEDS 11 SPRINKLERS; THE SYSTEM "
            "HAS 8");
}

// ---- the branch lines ----

TEST(BranchLines, RunsEitherSideOfACrossMainAreOneLineAndLinesKnowTheirNeighbours) {
  SprinklerFloor floor;
  floor.kind = Kind::kLinesBothSides;
  floor.lines = 3;
  floor.per_line = 3;
  floor.west_per_line = 2;
  const std::vector<BranchLine> lines = FindBranchLines(FloorProject(floor));
  ASSERT_EQ(lines.size(), 3u);
  for (size_t i = 0; i < lines.size(); ++i) {
    const int n = static_cast<int>(i) + 1;
    // West to east, through the cross main's tee.
    EXPECT_EQ(lines[i].sprinklers,
              (std::vector<int>{FloorSprinkler(n, 2, true), FloorSprinkler(n, 1, true),
                                FloorSprinkler(n, 1), FloorSprinkler(n, 2), FloorSprinkler(n, 3)}));
    EXPECT_EQ(lines[i].feeds, std::vector<int>{FloorMainNode(n)});
    EXPECT_DOUBLE_EQ(lines[i].spacing, 12);
    EXPECT_EQ(lines[i].next, i + 1 < lines.size() ? static_cast<int>(i) + 1 : -1);
    EXPECT_EQ(lines[i].previous, static_cast<int>(i) - 1);
  }
  // Across the tee the run counts on: the two sprinklers either side stand 24 ft apart.
  EXPECT_DOUBLE_EQ(lines[0].along[2] - lines[0].along[1], 24);
}

TEST(BranchLines, AGridsLinesAreFedFromBothMains) {
  SprinklerFloor floor;
  floor.kind = Kind::kGrid;
  floor.lines = 4;
  const std::vector<BranchLine> lines = FindBranchLines(FloorProject(floor));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2].feeds, (std::vector<int>{FloorMainNode(3), FloorMainNode(3, true)}));
  EXPECT_EQ(lines[2].next, 3);
  EXPECT_EQ(lines[2].previous, 1);
}

TEST(BranchLines, SprinklersThatDoNotLieInARowOrOffThePlanAreRefused) {
  SprinklerFloor floor;
  floor.lines = 2;
  floor.per_line = 3;
  // A sprig: a fourth sprinkler off the middle of line 1.
  std::string text = FloorDescription(floor) +
                     "[[node]]\nnumber = 199\nelevation = 10\nx = 24\ny = 6\nk_factor = 5.6\n"
                     "[[pipe]]\nfrom = 102\nto = 199\nnominal = 1\nlength = 6\n";
  EXPECT_EQ(MessageOf([&] { FindBranchLines(ReadProjectDescription(text)); }),
            "THE SPRINKLERS AT NODES 102 DO NOT LIE IN A ROW: THE AREA SEARCH TAKES BRANCH LINES "
            "THAT RUN FROM SPRINKLER TO SPRINKLER, WITHOUT BRANCHES OR LOOPS");
  std::string unplaced = FloorDescription(floor);
  size_t at;
  while ((at = unplaced.find("\nx = ")) != std::string::npos) {
    unplaced.erase(at, unplaced.find('\n', at + 1) - at);
  }
  while ((at = unplaced.find("\ny = ")) != std::string::npos) {
    unplaced.erase(at, unplaced.find('\n', at + 1) - at);
  }
  EXPECT_EQ(MessageOf([&] { FindBranchLines(ReadProjectDescription(unplaced)); }),
            "THE AREA SEARCH NEEDS THE PLAN: GIVE x AND y (FT) ON EVERY NODE AND SUPPLY");
}

// ---- the place chosen ----

struct LayoutCase {
  const char* layout;
  SprinklerFloor floor;
  std::vector<int> area;  // as the rule gives it by hand
  // Its most demanding sprinkler; of a grid's line two may need the same within 0.01 psi, and
  // the search holds either at its pressure.
  std::vector<int> design_nodes;
};

SprinklerFloor Floor(Kind kind, std::function<void(SprinklerFloor&)> change = {}) {
  SprinklerFloor floor;
  floor.kind = kind;
  floor.lines = 7;
  if (change) change(floor);
  return floor;
}

// 1500 sq ft at 144 sq ft a sprinkler: 11 sprinklers, 4 along a line at 12 ft spacing (46.5
// ft), so two full runs and three on a third line.
TEST(AreaSearch, FindsTheAreaTheInstallationStandardsRuleGivesByHand) {
  const LayoutCase cases[] = {
      // Equal lines fed from the south end of the cross main: the far end of the farthest
      // line, the runs at the lines' dead ends, and the three of the third line at the end of
      // the run nearer the cross main, which draw more water through the main than the three
      // at the far end.
      {"uniform tree", Floor(Kind::kTree),
       Joined({FloorSprinklers({6, 7}, 5, 8), FloorSprinklers({5}, 5, 7)}), {708}},
      // Line 4 six sprinklers longer: its far end, the area going on away from the supply.
      {"tree with one longer line", Floor(Kind::kTree, [](SprinklerFloor& f) {
         f.longer_line = 4;
         f.longer_by = 6;
       }),
       Joined({FloorSprinklers({4}, 11, 14), FloorSprinklers({5}, 5, 8), FloorSprinklers({6}, 6, 8)}),
       {414}},
      // The riser joins the cross main at line 3: the far end of the longer half.
      {"centre-fed tree", Floor(Kind::kCentreFedMain, [](SprinklerFloor& f) { f.feed_line = 3; }),
       Joined({FloorSprinklers({6, 7}, 5, 8), FloorSprinklers({5}, 5, 7)}), {708}},
      // Fed at the south-west corner: the north-east corner, the 46.5 ft along the lines.
      {"corner-fed grid", Floor(Kind::kGrid),
       Joined({FloorSprinklers({6, 7}, 5, 8), FloorSprinklers({5}, 6, 8)}), {706, 707}},
      // A 4 in main along the feed's side carries the water to every line alike: the area
      // stays in the corner farthest from it and from the feed.
      {"grid with a larger main near the feed",
       Floor(Kind::kGrid, [](SprinklerFloor& f) { f.west_main = 4; }),
       Joined({FloorSprinklers({6, 7}, 5, 8), FloorSprinklers({5}, 6, 8)}), {706, 707}},
      // Lines of two: too short for the 46.5 ft, so each holds both sprinklers and the area
      // goes on to the next line, five whole lines and one sprinkler of a sixth, at the far
      // end.
      {"branch lines too short", Floor(Kind::kTree, [](SprinklerFloor& f) { f.per_line = 2; }),
       Joined({FloorSprinklers({3, 4, 5, 6, 7}, 1, 2), {FloorSprinkler(2, 2)}}), {702}},
  };
  for (const LayoutCase& c : cases) {
    const AreaSearch search = Search(c.floor);
    EXPECT_EQ(search.chosen().sprinklers, c.area) << c.layout << ": chose "
                                                  << NodeRuns(search.chosen().sprinklers);
    EXPECT_NE(std::find(c.design_nodes.begin(), c.design_nodes.end(),
                        search.chosen().design_node),
              c.design_nodes.end())
        << c.layout << ": design node " << search.chosen().design_node;
    EXPECT_GT(search.tried, 1u) << c.layout;
  }
}

TEST(AreaSearch, APlainCalculationKeepsThePlaceOfLeastMargin) {
  SprinklerFloor floor = Floor(Kind::kTree);
  floor.mode = "plain";
  floor.supply = "pressure = 80";
  const AreaSearch search = Search(floor);
  EXPECT_EQ(search.chosen().sprinklers,
            Joined({FloorSprinklers({6, 7}, 5, 8), FloorSprinklers({5}, 5, 7)}));
  for (const AreaCandidate& c : search.ranked) {
    EXPECT_GE(c.sprinkler_margin, search.chosen().sprinkler_margin - 0.01f);
  }
}

TEST(AreaSearch, GivesTheSameAnswerOnAnyNumberOfThreads) {
  const SprinklerFloor floor = Floor(Kind::kGrid);
  const AreaSearch one = Search(floor, 1);
  const AreaSearch three = Search(floor, 3);
  EXPECT_EQ(one.threads, 1);
  EXPECT_EQ(three.threads, 3);
  ASSERT_EQ(one.ranked.size(), three.ranked.size());
  for (size_t i = 0; i < one.ranked.size(); ++i) {
    EXPECT_EQ(one.ranked[i].sprinklers, three.ranked[i].sprinklers) << i;
    EXPECT_EQ(std::memcmp(&one.ranked[i].source_pressure, &three.ranked[i].source_pressure,
                          sizeof(float)),
              0)
        << i;
  }
}

TEST(AreaSearch, TheRecordKeepsTheTenMostDemandingAndTheCountTried) {
  const AreaSearch search = Search(Floor(Kind::kTree));
  const AreaSearch read = ReadAreaSearchRecord(AreaSearchRecordText(search));
  EXPECT_EQ(read.tried, search.tried);
  ASSERT_EQ(read.ranked.size(), kRecordedCandidates);
  for (size_t i = 0; i < kRecordedCandidates; ++i) {
    EXPECT_EQ(read.ranked[i].sprinklers, search.ranked[i].sprinklers);
    EXPECT_EQ(read.ranked[i].source_pressure, search.ranked[i].source_pressure);
    EXPECT_EQ(read.ranked[i].design_node, search.ranked[i].design_node);
  }
}

TEST(AreaSearch, PlacesThatDidNotConvergeAreNamedAndKeptInTheRecord) {
  AreaSearch search = Search(Floor(Kind::kTree));
  AreaCandidate failed;
  failed.sprinklers = FloorSprinklers({1, 2}, 1, 4);
  failed.failure = "NOT CONVERGED IN 200 ITERATIONS";
  search.failed = {failed, failed};
  search.failed_count = 2;
  search.failed_farthest = 40;
  const AreaSearch read = ReadAreaSearchRecord(AreaSearchRecordText(search));
  EXPECT_EQ(FailedPlacesText(read),
            "2 PLACES OF THE DESIGN AREA DID NOT CONVERGE AND WERE NOT COMPARED, THE FIRST AT "
            "NODES 101-104, 201-204 (NOT CONVERGED IN 200 ITERATIONS); EACH LIES NEARER THE "
            "SUPPLY ALONG THE PIPES THAN THE AREA CHOSEN");
  search.failed_farthest = 1000;
  EXPECT_EQ(FailedPlacesText(search).find("NEARER"), std::string::npos);
}

// ---- the description ----

TEST(AreaSearchDescription, OpenIsSaidOfSprinklersAndTheSearchChoosesTheDesignSprinkler) {
  const std::string floor = FloorDescription(Floor(Kind::kTree));
  using testing::Replaced;
  const std::pair<std::string, std::string> cases[] = {
      {Replaced(floor, "number = 2\nelevation = 10\n", "number = 2\nelevation = 10\nopen = false\n"),
       "OPEN SAYS WHETHER THE NODE'S SPRINKLER FLOWS: THE NODE HAS NO K_FACTOR"},
      {Replaced(floor, "mode = \"design-node\"\n", "mode = \"design-node\"\ndesign_k_factor = 8\n"),
       "THE AREA SEARCH TAKES EACH DESIGN SPRINKLER'S OWN K-FACTOR: DELETE design_k_factor"},
      {Replaced(Replaced(floor, "area_search = true\n", ""), "mode = \"design-node\"\n",
                "mode = \"design-node\"\n"),
       "DESIGN_NODE IS MISSING"},
  };
  for (const auto& [text, message] : cases) {
    const DescriptionReading reading = ReadDescription(text);
    ASSERT_TRUE(reading.Refused()) << message;
    EXPECT_NE(reading.FaultLines().front().find(message), std::string::npos)
        << reading.FaultLines().front();
  }
  SprinklerFloor closed_design = Floor(Kind::kTree);
  closed_design.area_search = false;
  closed_design.design_node = 708;
  closed_design.open = {707};
  EXPECT_EQ(MessageOf([&] {
              SetUpCalculation(ReadProjectDescription(FloorDescription(closed_design)), {});
            }),
            "DESIGN NODE 708: ITS SPRINKLER IS CLOSED (open = false)");
}

// ---- the whole cycle ----

class AreaSearchCycle : public testing::MenuFolderTest {
 protected:
  AreaSearchCycle() {
    // The menu program the calculation hands back to.
    vork::testing::WriteHostFile(Path("VORK.EXE"), "#!/bin/sh\n");
    std::filesystem::permissions(Path("VORK.EXE"), std::filesystem::perms::owner_all);
  }
  void Describe(const SprinklerFloor& floor) {
    std::FILE* file = std::fopen(Path("floor.toml").c_str(), "wb");
    const std::string text = FloorDescription(floor);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
  }
  // Prepares, calculates and reads the hand-back; the set it brought into the folder.
  // What the preparation said in prepared_.
  void Cycle() {
    ASSERT_TRUE(Menu().calculate) << shown_;
    prepared_ = shown_;
    ASSERT_TRUE(Calculate());
    Menu();
  }
  // A fresh start, without the set of the last calculation.
  void ForgetTheSet(const std::string& name = "FLOOR") {
    for (const std::string& file : {name + ".OUT", name + ".VRK", name + ".html", name + ".json",
                                    name + "-nodes.csv", name + "-pipes.csv",
                                    std::string("VORK.DEF")}) {
      std::filesystem::remove(Path(file));
    }
  }
  std::string prepared_;
};

TEST_F(AreaSearchCycle, TheChosenAreaCalculatedAloneGivesTheSameResultsByteForByte) {
  const SprinklerFloor floor = Floor(Kind::kGrid);
  Describe(floor);
  // The search's own calculation of the place it chose, in memory, as it plans it.
  const PreparedCalculation planned = PlanCalculation(ReadProject(work_), work_, date_);
  const CalculationInMemory in_memory =
      CalculateInMemory(planned.project, planned.setup, planned.rows,
                        ProjectFileText(planned.project, planned.state), "V:FLOOR");
  Cycle();
  EXPECT_EQ(in_memory.results_file, Read("FLOOR.OUT"));
  EXPECT_NE(prepared_.find("AREA SEARCH: 100 PLACES OF 11 SPRINKLERS TRIED ON 7 BRANCH LINES"),
            std::string::npos)
      << prepared_;
  const AreaSearch search = *ReadAreaSearch(work_);
  const std::string searched_results = Read("FLOOR.OUT");
  const std::string searched_project = Read("FLOOR.VRK");
  const CalculationOutcome outcome = ReadCalculationOutcome(work_, ReadCalculatedProject(work_),
                                                            -search.chosen().design_node, false);
  // The report says the area was found by search, shows the places tried and outlines the area.
  EXPECT_TRUE(Said("THE DESIGN AREA WAS FOUND BY SEARCH: THE MOST DEMANDING OF 100 PLACES TRIED "
                   "ON 7 BRANCH LINES."))
      << shown_;
  const std::string page = Read("FLOOR.html");
  EXPECT_NE(page.find("the most demanding of 100 places tried on 7 branch lines: nodes " +
                      NodeRuns(search.chosen().sprinklers)),
            std::string::npos);
  EXPECT_NE(page.find("<section class=\"sheet\" id=\"area-search\">"), std::string::npos);
  EXPECT_NE(page.find("<tr class=\"chosen\"><td>1</td><td class=\"text\">" +
                      NodeRuns(search.chosen().sprinklers) + "</td>"),
            std::string::npos);
  EXPECT_NE(page.find("<g class=\"design-area\">\n<rect"), std::string::npos);
  // The chosen place's figures are those of the calculation that ran.
  EXPECT_EQ(outcome.check->supplies.front().required_pressure, search.chosen().source_pressure);
  EXPECT_EQ(outcome.check->supplies.front().system_flow, search.chosen().source_flow);

  // The same floor as an ordinary project: that area open, every other sprinkler closed.
  ForgetTheSet();
  SprinklerFloor alone = floor;
  alone.area_search = false;
  alone.open = search.chosen().sprinklers;
  alone.design_node = search.chosen().design_node;
  Describe(alone);
  Cycle();
  EXPECT_FALSE(ReadAreaSearch(work_).has_value());
  EXPECT_EQ(Read("FLOOR.html").find("area-search"), std::string::npos);
  EXPECT_EQ(Read("FLOOR.OUT"), searched_results);
  EXPECT_EQ(Read("FLOOR.VRK"), searched_project);
}

TEST_F(AreaSearchCycle, ARecalculationStartsFromTheChosenAreasEstimates) {
  Describe(Floor(Kind::kTree));
  Cycle();
  const int first = iterations_;
  const AreaSearch search = *ReadAreaSearch(work_);
  // C: the search again, each chain starting from the estimates the last calculation kept.
  const int16_t calculate_again = 'C';
  ASSERT_TRUE(Menu({calculate_again}).calculate);
  ASSERT_TRUE(Calculate());
  EXPECT_LT(iterations_, first);
  EXPECT_EQ(ReadAreaSearch(work_)->chosen().sprinklers, search.chosen().sprinklers);
}

// A sprinkler closed carries no water: a closed branch line of sprinklers calculates as the
// same line without them.
TEST_F(AreaSearchCycle, ClosedSprinklersCalculateAsNodesWithoutSprinklers) {
  CopySample("closed");
  Cycle();
  const std::string without = Read("CLOSED.OUT");
  std::string text = Read("closed.toml");
  for (const char* node : {"31", "32", "33", "41", "42", "43", "51", "52", "53"}) {
    const std::string at = "number = " + std::string(node) + "\nelevation = 15\n";
    text = testing::Replaced(text, at, at + "k_factor = 5.6\nopen = false\n");
  }
  ForgetTheSet("CLOSED");
  std::filesystem::copy_file(std::filesystem::path(VORK_SOURCE_DIR) / "examples" / "closed" /
                                 "CLOSED.VRK",
                             Path("CLOSED.VRK"), std::filesystem::copy_options::overwrite_existing);
  std::FILE* file = std::fopen(Path("closed.toml").c_str(), "wb");
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
  Cycle();
  EXPECT_EQ(Read("CLOSED.OUT"), without);
}

}  // namespace
}  // namespace vork::menu
