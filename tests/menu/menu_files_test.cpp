// The menu program's own files read defensively: the project description, the project file,
// record 51 after a hand-back and the results file; and VORK.TMP as the calculation reads it.
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <random>
#include <cmath>
#include <cstdlib>

#include "menu/handoff/calculation_rows.h"
#include "common/item_reader.h"
#include "common/number_text.h"
#include "driver/handoff_records.h"
#include "menu/results/design_check.h"
#include "menu/handoff/handoff_files.h"
#include "menu/common/menu_error.h"
#include "menu_error_text.h"
#include "menu/project/project_description.h"
#include "menu/handoff/project_file.h"
#include "menu/results/results_reader.h"
#include "menu/results/results_report.h"
#include "menu/handoff/start_estimates.h"
#include "support/run_fixture.h"
#include "menu/common/text.h"

namespace vork::menu {
namespace {

const char kSmallProject[] = R"(
[project]
name = "p1"
title = "ONE BRANCH LINE"
[calculation]
mode = "plain"
[[supply]]
node = 1
elevation = 0
pressure = 60
[[node]]
number = 2
elevation = 10
k_factor = 5.6
[[pipe]]
from = 1
to = 2
diameter = 1.049
length = 20
type = 3
)";

using testing::MessageOf;
using testing::Replaced;

TEST(ProjectDescription, ReadsTheNetwork) {
  const Project project = ReadProjectDescription(kSmallProject);
  EXPECT_EQ(project.name, "P1");
  ASSERT_EQ(project.nodes.size(), 2u);
  EXPECT_EQ(project.nodes[1].k_factor, 5.6f);
  EXPECT_EQ(project.elements[0].type, 3);
  EXPECT_EQ(project.calculation.default_c_factor, 120);
}

// A fault made by replacing one piece of a good file, and the message it must give.
struct TextFault {
  const char* from;
  const char* to;
  const char* message;
};

const TextFault kFaults[] = {
    {"k_factor = 5.6", "k_facter = 5.6", "LINE 14: UNKNOWN KEY 'k_facter' ON NODE 2; DID YOU MEAN 'k_factor'?"},
    {"type = 3", "type = 12", "PIPE 1: C-FACTOR TYPE RUNS FROM 1 TO 11"},
    {"to = 2", "to = 7", "PIPE 1: NODE 7 IS NOT DECLARED"},
    {"length = 20", "length = 0", "PIPE 1: LENGTH MUST BE ABOVE 0"},
    {"diameter = 1.049", "diameter = \"1\"",
     "PIPE 1: DIAMETER IS WRITTEN AS A NUMBER OF INCHES: diameter = 1"},
    {"diameter = 1.049", "diameter = \"1-1/16\"",
     "LINE 18: PIPE 1: DIAMETER IS WRITTEN AS A NUMBER OF INCHES: diameter = 1.0625"},
    {"diameter = 1.049", "diameter = true", "PIPE 1: DIAMETER IS NOT A NUMBER"},
    // A size with its inch mark is no TOML value: the syntax fault says what to write.
    {"diameter = 1.049", "diameter = 1.049\"", "LINE 18: "},
    {"diameter = 1.049", "nominal = 1.5\"  # 1 1/2 in",
     "WRITE nominal = 1.5 (INCHES, AS A NUMBER)"},
    {"elevation = 10\n", "", "LINE 11: NODE 2: ELEVATION IS MISSING"},
    {"elevation = 0\n", "", "LINE 7: SUPPLY NODE 1: ELEVATION IS MISSING"},
    {"type = 3", "c_factr = 120", "UNKNOWN KEY 'c_factr' ON PIPE 1; DID YOU MEAN 'c_factor'?"},
    {"type = 3", "Length = 20", "UNKNOWN KEY 'Length' ON PIPE 1; DID YOU MEAN 'length'?"},
    {"type = 3", "colour = 3",
     "UNKNOWN KEY 'colour' ON PIPE 1; THE KEYS ARE from, to, nominal, schedule, diameter"},
    {"mode = \"plain\"", "mode = \"plain\"\ndesign_area = 1500",
     "LINE 7: CALCULATION: DESIGN_AREA IS NOW WRITTEN AS area IN THE [design] TABLE"},
    {"mode = \"plain\"", "mode = \"plain\"\nminimum_sprinkler_pressure = 10",
     "CALCULATION: MINIMUM_SPRINKLER_PRESSURE IS NOW WRITTEN AS min_pressure IN THE [design] "
     "TABLE"},
    {"pressure = 60", "supply_model = \"curve\"",
     "SUPPLY NODE 1: SUPPLY_MODEL = \"curve\" TAKES THE SUPPLY AS ITS FLOW TEST: GIVE THE TEST"},
    {"pressure = 60", "pressure = 60\nsupply_model = \"held\"",
     "SUPPLY_MODEL IS \"pressure\" OR \"curve\""},
    {"name = \"p1\"", "name = \"TOOLONGNAME\"", "NAME MUST BE 1 TO 8 LETTERS OR DIGITS"},
    {"pressure = 60", "pressure = 0", "A PLAIN CALCULATION NEEDS THE PRESSURE OF SUPPLY NODE 1"},
    {"number = 2", "number = 10000", "NODE NUMBERS RUN FROM 1 TO 32767, WITHOUT 10000"},
    {"number = 2", "number = 1", "NODE 1 IS DECLARED TWICE"},
    {"mode = \"plain\"", "mode = \"design-node\"", "DESIGN_NODE IS MISSING"},
    {"[[pipe]]", "[[pipe]\n", "PROJECT DESCRIPTION LINE 15:"},
    {"[[supply]]", "[[supplies]]", "UNKNOWN TABLE 'supplies'"},
};

TEST(ProjectDescription, NamesTheFaultAndItsLine) {
  for (const auto& c : kFaults) {
    const std::string text = Replaced(kSmallProject, c.from, c.to);
    EXPECT_NE(MessageOf([&] { ReadProjectDescription(text); }).find(c.message), std::string::npos)
        << c.to << ": " << MessageOf([&] { ReadProjectDescription(text); });
  }
}

TEST(ProjectDescription, DesignNodeCalculationNeedsASupplyOfOnePipe) {
  std::string text = Replaced(kSmallProject, "mode = \"plain\"",
                              "mode = \"design-node\"\ndesign_node = 2\ndesign_pressure = 7");
  text += "[[node]]\nnumber = 3\nelevation = 0\n[[pipe]]\nfrom = 1\nto = 3\ndiameter = 1\nlength = 5\ntype = 1\n";
  text += "[[pipe]]\nfrom = 3\nto = 2\ndiameter = 1\nlength = 5\ntype = 1\n";
  const Project project = ReadProjectDescription(text);
  ProjectFileState state;
  const CalculationSetup setup = SetUpCalculation(project, state);
  AddMissingEstimates(project, setup, state.estimates);
  EXPECT_NE(MessageOf([&] {
              BuildCalculationRows(project, setup, state.estimates, 0);
            }).find("THE SUPPLY NODE 1 JOINS THE NETWORK BY ONE PIPE ONLY"),
            std::string::npos);
}

TEST(ProjectFile, KeepsEstimatesDesignNodeAndSupplyRecord) {
  const Project project = ReadProjectDescription(kSmallProject);
  ProjectFileState state;
  state.estimates = {{1, 60.0f}, {2, 45.67f}};
  state.recalculated_design_node = 2;
  state.supply_flow = 1234;
  state.supply_pressure = 57;
  const std::string text = ProjectFileText(project, state);
  EXPECT_NE(text.find(" 2 , 0 , 0 , 0 , 4567 , 0 , 0 \r\n"), std::string::npos);
  const ProjectFileState back = ReadProjectFile(text, "P1.VRK");
  EXPECT_EQ(back.estimates, state.estimates);
  EXPECT_EQ(back.recalculated_design_node, 2);
  EXPECT_EQ(back.supply_flow, 1234);
  EXPECT_EQ(back.supply_pressure, 57);
}

const TextFault kTextFaults[] = {
    {"VORK PROJECT,P1,2,2,1", "VORK PROJECT P1", "LINE 1: THE HEADER NEEDS FOUR COMMAS"},
    {"VORK PROJECT,P1,2,2,1", "VORK PROJECT,P1,X,2,1", "LINE 1: NOT A RECORD OF 1 NUMBERS"},
    {"VORK PROJECT,P1,2,2,1", "VORK PROJECT,P1,40,2,1", "FEWER LINES THAN ITS HEADER COUNTS"},
    {" 2 , 0 , 0 , 0 , 4567 , 0 , 0 ", " 2 , 0 , 0 , 0 , 4567", "LINE 5: NOT A RECORD OF 7"},
    {" 2 , 0 , 0 , 0 , 4567 , 0 , 0 ", " 2 , 0 , 0 , 0 , 99999 , 0 , 0", "LINE 5: NOT A RECORD"},
    {"END OF PROJECT\r\n-\r\n-\r\n-\r\n-\r\n-\r\n", "", "FEWER LINES THAN ITS HEADER COUNTS"},
};

TEST(ProjectFile, AMalformedFileIsNamedByItsLine) {
  const Project project = ReadProjectDescription(kSmallProject);
  ProjectFileState state;
  state.estimates = {{1, 60.0f}, {2, 45.67f}};
  const std::string good = ProjectFileText(project, state);
  for (const auto& c : kTextFaults) {
    const std::string text = Replaced(good, c.from, c.to);
    const std::string message = MessageOf([&] { ReadProjectFile(text, "P1.VRK"); });
    EXPECT_NE(message.find("PROJECT FILE P1.VRK"), std::string::npos) << message;
    EXPECT_NE(message.find(c.message), std::string::npos) << c.to << ": " << message;
  }
}

struct RecordCase {
  const char* text;
  bool hand_back;
  std::optional<int> status;
};

const RecordCase kRecords[] = {
    {"\"C:\",\"C:\"", false, std::nullopt},
    {"", false, std::nullopt},
    {"C:TREE,C,C,9, 0", true, 0},
    {"C:DESIGN,C,C,13,-53", true, -53},
    {"C:HMD,C,C,13, 42", true, 42},
    {"C:HMD,C,C,13, 42SAC", true, 42},
    {"C:A_VERY_LONG_PATH\\P,C,C,13,", true, std::nullopt},
    {"C:TREE,C,C,9,X", true, std::nullopt},
};

TEST(HandBackRecord, TellsAHandBackFromAFreshStart) {
  for (const auto& c : kRecords) {
    std::string record = c.text;
    record.resize(30, ' ');
    const auto back = ReadHandBackRecord(record);
    EXPECT_EQ(back.has_value(), c.hand_back) << c.text;
    if (back) {
      EXPECT_EQ(back->status, c.status) << c.text;
    }
  }
}

// The stand-in keeps each value of the network file as the calculation reads it back: whole
// numbers without writing them out, every other value through its text.
TEST(HandoffFiles, AValueIsKeptAsTheCalculationReadsItBack) {
  const float kValues[] = {0.0f,        -0.0f,      1.0f,       -1.0f,      999.0f,
                           10000.0f,    32767.0f,   9999999.0f, -9999999.0f, 1e7f,
                           16777217.0f, 123456789.f, 0.5f,      1.049f,     12.25f,
                           -3.5f,       1e-6f,      3.4e38f,    1.0000004f,  14.718182f};
  std::vector<float> values(std::begin(kValues), std::end(kValues));
  std::mt19937 random(3);
  for (int i = 0; i < 5000; ++i) {
    const float magnitude = std::pow(10.0f, std::uniform_real_distribution<float>(-8, 12)(random));
    values.push_back(std::uniform_real_distribution<float>(-1, 1)(random) * magnitude);
  }
  for (const float value : values) {
    const float through_text = std::strtof(vork::NumberText(value).c_str(), nullptr);
    EXPECT_EQ(std::bit_cast<uint32_t>(AsWritten(value)), std::bit_cast<uint32_t>(through_text))
        << value;
  }
}

TEST(HandoffFiles, TheCalculationReadsTheParametersAsWritten) {
  Project project = ReadProjectDescription(kSmallProject);
  project.calculation.kind = CalcKind::kDesignNode;
  CalculationSetup setup{CalcKind::kDesignNode, 2, true, 7.0f, 5.6f};
  CalculationRows rows;
  rows.element_count = 2;
  rows.design_elevation_head = 10 / kFeetPerPsi;
  vork::testing::RunFixture fixture;
  fixture.Write("VORK.TMP", CalcParametersText(project, setup, rows));
  ReadCalcParameters(fixture.run, "C:VORK.TMP");
  BuildColourTable(fixture.run);
  const CalcParameters& p = fixture.run.params;
  EXPECT_EQ(p.ProjectTitle, "ONE BRANCH LINE");
  EXPECT_EQ(p.ProjectPath, "C:P1");
  EXPECT_EQ(p.ElementCount, 2);
  EXPECT_FLOAT_EQ(p.DesignNodeElevation, 10 / 2.31f);
  EXPECT_EQ(p.UserSelectedNode, 1);
  EXPECT_EQ(p.DefaultCFactor, 120);
  EXPECT_EQ(fixture.run.console.Colours[0].foreground, 15);
  EXPECT_EQ(fixture.run.console.Colours[0].background, 1);
  EXPECT_EQ(fixture.run.console.Colours[2].background, 4);
}

// Record 51 as the menu program writes it gives the calculation its two drives.
TEST(HandoffFiles, TheInboundRecordNamesDriveCTwice) {
  vork::testing::RunFixture fixture;
  fixture.Write("VORK.DEF", std::string(50 * 30, ' ') + InboundHandoffText() + "  ");
  ReadHandoffRecord(fixture.run);
  EXPECT_EQ(fixture.run.ProgramDrive, "C");
  EXPECT_EQ(fixture.run.DataDrive, "C");
}

// Two rows of one pipe from supply node 1 to sprinkler node 2, as the results phase writes them.
const char kResults[] =
    "\"ONE BRANCH LINE\"\r\n"
    " 1 , 1 , 0 , 1 , 0 , 0 , 2 , .25 , .01 , .002 , 0 , 0 , 0 \r\n"
    " 2 , 1 ,-22.5 , 22.5 , 0 , 16.1 \r\n"
    " 2 , 5.6 , 10 , 22.5 , 16.1 , 1 , 1.049 , 22.5 , .04 , 4.3 ,"
    " 1 , 0 , 0 ,-22.5 , 60 , 20 , 120 , 8.35 , .8 , .5 \r\n"
    " 2 , 16.1 , 22.5 , 5.6 \r\n";

TEST(MenuResultsFile, ReportsSupplyNodesPipesAndSprinklers) {
  const ResultsFile results = ReadResultsFile(kResults, "P1.OUT");
  ASSERT_EQ(results.sprinklers.size(), 1u);
  const std::vector<SupplyResult> supplies = SupplyResults(results);
  ASSERT_EQ(supplies.size(), 1u);
  EXPECT_EQ(supplies[0].node, 1);
  EXPECT_FLOAT_EQ(supplies[0].flow, 22.5f);
  EXPECT_FLOAT_EQ(supplies[0].pressure, 60.0f);
  std::string report;
  const Project project = ReadProjectDescription(kSmallProject);
  for (const std::string& line : ResultsReport(results, project, CheckDesign(project, results, ""))) {
    report += line + "\n";
  }
  EXPECT_NE(report.find("SUPPLY NODE 1: FLOW 22.5 GPM, PRESSURE 60.00 PSI"), std::string::npos)
      << report;
  // The pipe's flow runs from the supply to the sprinkler, 8.35 ft/s, 0.04 psi per foot; it has
  // no fittings and no nominal size.
  EXPECT_NE(report.find("     1     1     2    -  1.049   20.0   0.0   20.0 120    22.5  8.35 "
                        "0.0400"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("      2      5.60         16.10          22.50"), std::string::npos)
      << report;
}

TEST(MenuResultsFile, AMalformedFileIsNamedByItsLine) {
  const std::string good = kResults;
  const TextFault cases[] = {
      {"\"ONE BRANCH LINE\"", "ONE BRANCH LINE", "LINE 1 IS NOT A TITLE IN DOUBLE QUOTES"},
      {" 1 , 1 , 0 , 1 ,", " 3 , 1 , 0 , 1 ,", "LINE 4 IS NOT A LINE OF 6 NUMBERS"},
      {" 2 , 1 ,-22.5 , 22.5 , 0 , 16.1 ", " 2 , 1 ,-22.5", "LINE 3 IS NOT A LINE OF 6 NUMBERS"},
      {" 2 , 16.1 , 22.5 , 5.6 ", " 2 , 16.1 , X , 5.6 ", "LINE 5 IS NOT A LINE OF 4 NUMBERS"},
      {" 1 , 1 , 0 , 1 ,", "-1 , 1 , 0 , 1 ,", "LINE 2 HAS A BAD ROW COUNT"},
  };
  for (const auto& c : cases) {
    const std::string text = Replaced(good, c.from, c.to);
    const std::string message = MessageOf([&] { ReadResultsFile(text, "P1.OUT"); });
    EXPECT_NE(message.find("RESULTS FILE P1.OUT"), std::string::npos) << message;
    EXPECT_NE(message.find(c.message), std::string::npos) << c.to << ": " << message;
  }
  EXPECT_NE(MessageOf([] { ReadResultsFile("\"T\"\r\n", "P1.OUT"); }).find("ENDS TOO EARLY"),
            std::string::npos);
}

// A line and how it is wrapped to 10 columns.
struct Wrapping {
  const char* line;
  std::vector<std::string> lines;
};

TEST(MenuText, WrapsAtBlanksAndBreaksOnlyAWordTooLongForALine) {
  const Wrapping cases[] = {
      {"", {""}},
      {"FITS EXACT", {"FITS EXACT"}},
      {"ONE TWO THREE FOUR", {"ONE TWO", "THREE FOUR"}},
      {"NODE 43  AND  44", {"NODE 43", "AND  44"}},
      {"ABCDEFGHIJKLMN OP", {"ABCDEFGHIJ", "KLMN OP"}},
      {"  INDENTED LINE", {"  INDENTED", "LINE"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WrapAtWords(c.line, 10), c.lines) << c.line;
  }
}

// Lines end at a line feed, a carriage return, or the two together; the last needs no end.
TEST(MenuText, LinesEndAtEitherEndOfLineOrBoth) {
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"", {}},
      {"ONE", {"ONE"}},
      {"ONE\n", {"ONE"}},
      {"ONE\r\nTWO\r\n", {"ONE", "TWO"}},
      {"ONE\rTWO", {"ONE", "TWO"}},
      {"ONE\r", {"ONE"}},
      {"ONE\n\rTWO", {"ONE", "", "TWO"}},
      {"\r\r\n\n", {"", "", ""}},
      {"A\rB\rC\nD", {"A", "B", "C", "D"}},
      {"\n\nLAST", {"", "", "LAST"}},
  };
  for (const auto& [bytes, lines] : cases) {
    std::vector<std::string> split;
    for (const std::string_view line : LineViews(bytes)) split.emplace_back(line);
    EXPECT_EQ(split, lines) << bytes;
  }
  // Carriage returns alone, as an old Mac wrote them: every line found, each in its turn.
  std::string old_mac;
  for (int i = 0; i < 20000; ++i) old_mac += std::to_string(i) + "\r";
  const std::vector<std::string_view> lines = LineViews(old_mac);
  ASSERT_EQ(lines.size(), 20000u);
  EXPECT_EQ(lines[19999], "19999");
}

// A figure with so many decimals is printf's %.*f, ties and all, however it is made (cut at
// 63 characters, as ever).
TEST(MenuText, AFixedFigureIsPrintfs) {
  std::mt19937 random(5);
  std::vector<double> values = {0.0,   -0.0,   0.125, 0.375, 2.5,    -2.5,  1e20,  -1e-20,
                                0.005, 0.015, 20.756, 1e300, 5e-324, 12.345, 99.995};
  for (int i = 0; i < 2000; ++i) {
    values.push_back(std::uniform_real_distribution<double>(-500, 500)(random));
    values.push_back(static_cast<float>(values.back()));  // the figures are mostly floats
  }
  for (const double value : values) {
    for (const int decimals : {0, 1, 2, 3, 7}) {
      char expected[64];
      std::snprintf(expected, sizeof expected, "%.*f", decimals, value);
      ASSERT_EQ(Fixed(value, decimals), expected) << value << " to " << decimals;
    }
  }
}

// A line of the results file read without the item reader is read as the item reader reads
// it, and refused where it refuses it.
TEST(ResultsFileLines, AreReadAsTheItemReaderReadsThem) {
  const char* const kLines[] = {
      " 3 , 4 , 25.5 , 0 , 0 , 12.25 ",  // as the calculation writes them
      "3,4,25.5,0,0,12.25",
      "3 4 25.5 0 0 12.25",               // blanks alone part items
      "3 , 4 ,, 0 , 0 , 12.25",           // an empty item is 0
      ",4,25.5,0,0,12.25",
      "3,4,25.5,0,0,12.25,",              // a comma after the last item
      "  -3 , .05 , 1.234568E+07 , -.5 , 1D3 , +7 ",
      "3,4,25.5,0,0",                     // too few
      "3,4,25.5,0,0,12.25,9",             // too many
      "3,4,25.5,0,0,12.25 9",
      "3,4,x,0,0,12.25",
      "3,4,25.5,0,0,1e39",                // beyond single precision
      "3,4,25.5,0,0,\t12.25",             // a tab is no blank
      "3,4,25.5,0,0,12.25  ",
      "3,,,,,",
      "",
      "      ",
  };
  for (const char* line : kLines) {
    std::array<float, 6> fast{}, read{};
    bool read_ok = true;
    try {
      ItemReader items{std::string(line)};
      for (float& value : read) value = items.ReadReal();
      read_ok = items.AtEnd();
    } catch (const Fault&) {
      read_ok = false;
    }
    EXPECT_EQ(ReadLineValues(line, fast), read_ok) << line;
    if (read_ok) {
      EXPECT_EQ(fast, read) << line;
    }
  }
}

}  // namespace
}  // namespace vork::menu
