// Bad input as a hostile or careless engineer writes it: numbers beyond what a sprinkler system
// holds, control characters in texts, names a command would take for an option, K-factors the
// calculation would read as its default marker. Each is refused with its line before anything
// is worked out from it; what comes from a results file is drawn and reckoned within bounds.
#include <gtest/gtest.h>

#include <filesystem>

#include "menu_error_text.h"
#include "menu/project/project_description.h"
#include "menu/report/supply_graph.h"
#include "support/run_fixture.h"
#include "menu/common/text.h"
#include "menu/results/water_supply.h"

namespace vork::menu {
namespace {

using testing::MessageOf;
using testing::Replaced;

std::string TreeDescription() {
  return vork::testing::ReadHostFile(std::filesystem::path(VORK_SOURCE_DIR) / "examples" /
                                     "tree" / "tree.toml");
}

struct BadInput {
  const char* from;
  const char* to;
  const char* message;  // the whole refusal, after "PROJECT DESCRIPTION "
};

const BadInput kBadInputs[] = {
    // Values that hung the graph's tick loop, overflowed the margin or ended in an abort.
    {"hose_outside = 100", "hose_outside = 1e12",
     "LINE 32: DESIGN: HOSE_OUTSIDE MUST LIE FROM 0 TO 50000 GPM"},
    {"flow = 500,", "flow = 1e12,", "LINE 41: SUPPLY NODE 1 TEST: FLOW MUST LIE FROM 0 TO 50000 GPM"},
    {"static = 80,", "static = 1e12,",
     "LINE 41: SUPPLY NODE 1 TEST: STATIC MUST LIE FROM 0 TO 320 PSI"},
    {"static = 80,", "static = 3e38,",
     "LINE 41: SUPPLY NODE 1 TEST: STATIC MUST LIE FROM 0 TO 320 PSI"},
    {"pressure = 65", "pressure = 1e39", "LINE 40: SUPPLY NODE 1: PRESSURE MUST LIE FROM 0 TO 320 PSI"},
    {"pressure = 65", "pressure = 1e308",
     "LINE 40: SUPPLY NODE 1: PRESSURE MUST LIE FROM 0 TO 320 PSI"},
    {"length = 80", "length = 1e39", "LINE 85: PIPE 1: LENGTH MUST LIE FROM 0 TO 30000 FT"},
    {"number = 3\nelevation = 12", "number = 3\nelevation = 1e39",
     "LINE 49: NODE 3: ELEVATION MUST LIE FROM -30000 TO 30000 FT"},
    {"k_factor = 5.6", "k_factor = 5.6\noutflow = 1e308",
     "LINE 63: NODE 11: OUTFLOW MUST LIE FROM 0 TO 50000 GPM"},
    // A diameter that made the calculation divide by zero writing its results file.
    {"nominal = 4", "nominal = 4\ndiameter = 1e-10",
     "LINE 85: PIPE 1: DIAMETER MUST LIE FROM 0.25 TO 48 INCHES"},
    // Control characters: a line end splits the project file's line, an escape steers the
    // terminal.
    {"title = \"SMALL TREE SYSTEM - ONE SUPPLY\"", "title = \"SMALL\\rTREE\"",
     "LINE 8: PROJECT: TITLE HOLDS A CONTROL CHARACTER (CODE 13)"},
    {"title = \"SMALL TREE SYSTEM - ONE SUPPLY\"", "title = \"SMALL\\nTREE\"",
     "LINE 8: PROJECT: TITLE HOLDS A CONTROL CHARACTER (CODE 10)"},
    {"title = \"SMALL TREE SYSTEM - ONE SUPPLY\"", "title = \"SMALL\\u0000TREE\"",
     "LINE 8: PROJECT: TITLE HOLDS A CONTROL CHARACTER (CODE 0)"},
    {"HYDRANT H-12", "HYDRANT \\u001b[2J", "LINE 41: SUPPLY NODE 1 TEST: LOCATION HOLDS A CONTROL "
                                           "CHARACTER (CODE 27)"},
    {"date = \"2026-11-03\"", "date = \"\\n2026-1-03\"", "LINE 41: SUPPLY NODE 1 TEST: DATE"},
    // A key name is shown in caret form: nothing of it rings or moves the cursor.
    {"[project]\n", "[project]\n\"bad\\u001b\\u0007key\" = 1\n",
     "LINE 7: UNKNOWN KEY 'bad^[^Gkey' ON PROJECT"},
    // Names that copying commands take for options, or that no DOS name can be.
    {"name = \"TREE\"", "name = \"-RF\"", "LINE 7: PROJECT: NAME MUST BE 1 TO 8 LETTERS OR DIGITS"},
    {"name = \"TREE\"", "name = \"A_B\"", "LINE 7: PROJECT: NAME MUST BE 1 TO 8 LETTERS OR DIGITS"},
    // The calculation reads a K-factor written as 1 as "the default K-factor".
    {"k_factor = 5.6", "k_factor = 1.0000004\nunusual_k_factor = true",
     "LINE 62: NODE 11: K_FACTOR 1.0000004 READS AS 1 IN THE NETWORK FILE, THE "
     "CALCULATION'S MARK FOR THE DEFAULT K-FACTOR: GIVE AT LEAST 1.000001"},
    {"default_c_factor = 120", "default_c_factor = 120\ndefault_k_factor = -5",
     "LINE 19: CALCULATION: DEFAULT_K_FACTOR MUST LIE FROM 1 TO 100"},
    {"default_c_factor = 120", "default_c_factor = 120\ndefault_k_factor = 1.0000001",
     "LINE 19: CALCULATION: DEFAULT_K_FACTOR 1.0000001 READS AS 1 IN THE NETWORK FILE"},
};

TEST(BadInput, EachIsRefusedWithItsLineAndWhatItMustBe) {
  const std::string good = TreeDescription();
  ASSERT_NO_THROW(ReadProjectDescription(good));
  for (const BadInput& c : kBadInputs) {
    const std::string message =
        MessageOf([&] { ReadProjectDescription(Replaced(good, c.from, c.to)); });
    EXPECT_EQ(message.rfind(std::string("PROJECT DESCRIPTION ") + c.message, 0), 0u)
        << c.to << "\n  gives: " << message;
    for (const char ch : message) EXPECT_FALSE(IsControlCharacter(ch)) << c.to;
  }
}

// The plan view needs every node's place: a node or a supply without one, or a node with x
// alone, is refused with what to write; a place beyond the plan's range likewise.
TEST(BadInput, PlanPositionsStandOnEveryNodeOrOnNone) {
  const std::string grid = vork::testing::ReadHostFile(
      std::filesystem::path(VORK_SOURCE_DIR) / "examples" / "grid" / "grid.toml");
  const Project placed = ReadProjectDescription(grid);
  for (const ProjectNode& node : placed.nodes) EXPECT_TRUE(node.placed) << node.number;
  const struct {
    const char* from;
    const char* to;
    const char* message;
  } kCases[] = {
      {"number = 42\nx = 24\ny = 10\n", "number = 42\n",
       "NODES 42 GIVE NO x AND y: GIVE THE PLAN POSITION ON EVERY NODE AND SUPPLY, OR ON NONE"},
      {"number = 42\nx = 24\ny = 10\n", "number = 42\nx = 24\n", "NODE 42: Y IS MISSING"},
      {"number = 42\nx = 24\n", "number = 42\nx = 1e6\n",
       "NODE 42: X MUST LIE FROM -30000 TO 30000 FT"},
  };
  for (const auto& c : kCases) {
    const std::string message =
        MessageOf([&] { ReadProjectDescription(Replaced(grid, c.from, c.to)); });
    EXPECT_NE(message.find(c.message), std::string::npos) << c.to << "\n  gives: " << message;
  }
}

TEST(BadInput, ValuesAtTheEdgesOfTheirRangesAreTaken) {
  const std::string good = TreeDescription();
  const BadInput edges[] = {
      {"hose_outside = 100", "hose_outside = 50000", ""},
      {"pressure = 65", "pressure = 320", ""},
      {"nominal = 4", "nominal = 4\ndiameter = 0.25", ""},
      {"k_factor = 5.6", "k_factor = 1.000001\nunusual_k_factor = true", ""},
      {"number = 3\nelevation = 12", "number = 3\nelevation = -30000", ""},
  };
  for (const BadInput& c : edges) {
    EXPECT_NO_THROW(ReadProjectDescription(Replaced(good, c.from, c.to))) << c.to;
  }
}

// Flows and pressures from a results file are not the description's: a calculation may find
// any. The graph's ticks are counted, never stepped through a float that no longer grows.
TEST(BadInput, TheGraphOfAnyDemandHasAtMostTenIntervalsAnAxis) {
  Supply supply;
  supply.node = 1;
  supply.test = FlowTest{80, 60, 500, "", ""};
  for (const float flow : {1e10f, 1e12f, 3e38f}) {
    const std::string svg = SupplyGraphSvg(DemandAtSupply(supply, flow, 65));
    size_t ticks = 0;
    for (size_t at = svg.find("flow-tick"); at != std::string::npos;
         at = svg.find("flow-tick", at + 1)) {
      ++ticks;
    }
    EXPECT_LE(ticks, 10u) << flow;
    EXPECT_LT(svg.size(), 20000u) << flow;
  }
}

TEST(BadInput, AMarginOfAnyPressureIsWorkedWithoutOverflow) {
  Supply supply;
  supply.node = 1;
  supply.test = FlowTest{80, 60, 500, "", ""};
  const SupplyDemand demand = DemandAtSupply(supply, 100, 3e38f);
  EXPECT_FALSE(demand.Adequate());
  EXPECT_LT(demand.margin, -1e8f);
}

TEST(BadInput, TextShownOnTheTerminalHoldsNoControlCharacter) {
  EXPECT_EQ(Printable("A\x1b[2J\aB\r\n\x7f"), "A^[[2J^GB^M^J^?");
  EXPECT_EQ(Printable("SMALL TREE - \xc3\x89T\xc3\x89"), "SMALL TREE - \xc3\x89T\xc3\x89");
}

}  // namespace
}  // namespace vork::menu
