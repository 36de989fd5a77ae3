// A sprinkler design through the whole cycle, description to verdict to exit status: the
// design basis met, a sprinkler short of density x coverage, too few open sprinklers for the
// design area, a design pressure below the least pressure, a cushion not kept although the
// margin is positive, no design basis, an old flow test, the water supply at its test curve
// against a hand calculation, and a description whose faults are all listed at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "menu_error_text.h"
#include "menu_folder_fixture.h"
#include "menu/results/node_results.h"
#include "menu/project/project_description.h"
#include "menu/results/results_reader.h"
#include "menu/results/results_report.h"
#include "menu/project/supply_curve.h"
#include "menu/common/text.h"
#include "menu/results/water_supply.h"

namespace vork::menu {
namespace {

namespace fs = std::filesystem;

using testing::Replaced;

class DesignCycle : public testing::MenuFolderTest {
 protected:
  DesignCycle() {
    vork::testing::WriteHostFile(Path("VORK.EXE"), "#!/bin/sh\n");
    fs::permissions(Path("VORK.EXE"), fs::perms::owner_all);
  }
  void Fresh() {
    for (const auto& entry : fs::directory_iterator(folder_.path())) {
      if (entry.path().filename() != "VORK.EXE") fs::remove_all(entry.path());
    }
  }
  // The sample with its description edited.
  void UseSample(const std::string& sample, const std::function<std::string(std::string)>& edit) {
    CopySample(sample);
    const std::string name = sample + ".toml";
    vork::testing::WriteHostFile(Path(name), edit(Read(name)));
  }
  // The menu program, the calculation with no key pressed, the menu program again.
  int Cycle() {
    const MenuAction first = Menu();
    if (!first.calculate) return first.exit_status;
    EXPECT_TRUE(Calculate());
    return Menu().exit_status;
  }
  // The lines right after `heading` on the screen that start with a number: the reasons.
  std::vector<std::string> ReasonsAfter(const std::string& heading) const {
    const std::vector<std::string> lines = SplitLines(shown_);
    std::vector<std::string> reasons;
    auto at = std::find(lines.begin(), lines.end(), heading);
    if (at == lines.end()) return {"(no '" + heading + "')"};
    for (++at; at != lines.end() && at->rfind("  ", 0) == 0; ++at) reasons.push_back(at->substr(2));
    return reasons;
  }
};

std::string Same(std::string text) { return text; }

struct VerdictCase {
  const char* what;
  const char* sample;
  std::function<std::string(std::string)> edit;
  const char* verdict;  // the verdict line after the outcome; for a refusal, its message
  std::vector<std::string> reasons;
  int exit_status;
  const char* also = "";  // a line the screen must show as well
};

// The tree sample: four K 5.6 sprinklers at 130 sq ft of a 520 sq ft design area, light hazard
// (0.10 gpm per sq ft: 13 gpm each, at least 7 psi), 5 psi cushion; supply held at 65 psi with
// 100 gpm of outside hose: 74.37 psi available at 251.9 gpm, a margin of 9.37 psi, 12.6 percent.
const std::vector<VerdictCase>& Cases() {
  static const std::vector<VerdictCase> cases = {
      {"adequate", "tree", Same, "DESIGN ADEQUATE", {}, kExitConverged},
      // 0.10 x 400 sq ft = 40 gpm at K 5.6 takes (40 / 5.6)^2 = 51.02 psi; node 22 gets 37.06.
      {"a sprinkler below density x coverage", "tree",
       [](std::string t) {
         return Replaced(t, "number = 22\nelevation = 12\nk_factor = 5.6\n",
                         "number = 22\nelevation = 12\nk_factor = 5.6\ncoverage = 400\n");
       },
       "DESIGN NOT ADEQUATE:",
       {"1. SPRINKLER AT NODE 22: 37.06 GPM, 43.80 PSI; NEEDS 40.00 GPM, 51.03 PSI"},
       kExitNotAdequate},
      // A head written without its K-factor is a junction: three heads flow where four must.
      {"too few open sprinklers for the design area", "tree",
       [](std::string t) {
         return Replaced(t, "number = 22\nelevation = 12\nk_factor = 5.6\n",
                         "number = 22\nelevation = 12\n");
       },
       "DESIGN NOT ADEQUATE:",
       {"1. 3 OPEN SPRINKLERS, 4 NEEDED FOR 520 SQ FT AT 130 SQ FT EACH: 1 MISSING"},
       kExitNotAdequate},
      // 0.30 x 130 = 39 gpm a sprinkler, 156 gpm over the area: every sprinkler is short, and so
      // is their sum.
      {"the design area needs more water than the sprinklers give", "tree",
       [](std::string t) { return Replaced(t, "density = 0.10", "density = 0.30"); },
       "DESIGN NOT ADEQUATE:",
       {"1. SPRINKLER AT NODE 11: 38.83 GPM, 48.09 PSI; NEEDS 39.00 GPM, 48.51 PSI",
        "2. SPRINKLER AT NODE 12: 36.83 GPM, 43.26 PSI; NEEDS 39.00 GPM, 48.51 PSI",
        "3. SPRINKLER AT NODE 22: 37.06 GPM, 43.80 PSI; NEEDS 39.00 GPM, 48.51 PSI",
        "4. SPRINKLERS FLOW 151.80 GPM; 0.30 GPM/SQ FT OVER 520 SQ FT NEEDS 156.00"},
       kExitNotAdequate},
      {"a design pressure below 7 psi is refused", "design",
       [](std::string t) {
         return Replaced(t, "design_k_factor = 5.6\n", "design_k_factor = 5.6\ndesign_pressure = 5\n");
       },
       "PROJECT DESCRIPTION LINE 15: CALCULATION: DESIGN_PRESSURE 5 PSI IS BELOW THE 7.00 PSI "
       "THE DESIGN SPRINKLER AT NODE 53 NEEDS (THE LEAST PRESSURE, min_pressure)",
       {},
       kExitProjectFault},
      // 0.15 x 130 = 19.5 gpm at K 5.6 takes 12.13 psi: a design pressure of 10 falls short.
      {"a design pressure below the design sprinkler's own", "design",
       [](std::string t) {
         return Replaced(Replaced(t, "density = 0.10", "density = 0.15"), "design_k_factor = 5.6\n",
                         "design_k_factor = 5.6\ndesign_pressure = 10\n");
       },
       "PROJECT DESCRIPTION LINE 15: CALCULATION: DESIGN_PRESSURE 10 PSI IS BELOW THE 12.13 PSI "
       "THE DESIGN SPRINKLER AT NODE 53 NEEDS FOR 19.50 GPM AT K 5.6",
       {},
       kExitProjectFault},
      // Without a design pressure it starts at what it needs: 12.13 psi, 19.50 gpm.
      {"the design sprinkler at its required pressure", "design",
       [](std::string t) { return Replaced(t, "density = 0.10", "density = 0.15"); },
       "DESIGN ADEQUATE", {}, kExitConverged,
       "  DESIGN NODE 53: PRESSURE 12.13 PSI, FLOW 19.5 GPM"},
      {"a cushion in psi not kept although the margin is positive", "tree",
       [](std::string t) { return Replaced(t, "cushion = { psi = 5 }", "cushion = { psi = 10 }"); },
       "DESIGN NOT ADEQUATE:",
       {"1. SUPPLY NODE 1: SAFETY MARGIN 9.37 PSI, BELOW THE 10 PSI CUSHION"},
       kExitNotAdequate},
      {"a cushion in percent not kept", "tree",
       [](std::string t) {
         return Replaced(t, "cushion = { psi = 5 }", "cushion = { percent = 15 }");
       },
       "DESIGN NOT ADEQUATE:",
       {"1. SUPPLY NODE 1: SAFETY MARGIN 12.6 PERCENT, BELOW THE 15 PERCENT CUSHION"},
       kExitNotAdequate},
      {"no design basis", "tree",
       [](std::string t) {
         for (const char* line : {"density = 0.10        # gpm per sq ft\n",
                                  "area = 520            # sq ft\n",
                                  "coverage = 130        # sq ft per sprinkler\n"}) {
           t = Replaced(t, line, "");
         }
         return t;
       },
       "SUPPLY CHECK ONLY: NO DESIGN BASIS GIVEN", {}, kExitConverged, "    SUPPLY ADEQUATE"},
      {"an old flow test is warned of", "tree",
       [](std::string t) { return Replaced(t, "date = \"2026-11-03\"", "date = 2025-06-01"); },
       "DESIGN ADEQUATE", {}, kExitFlagged,
       "    FLOW TEST OF SUPPLY NODE 1 DATED 2025-06-01 IS OLDER THAN 12 MONTHS"},
      {"a flow test within the age the project allows", "tree",
       [](std::string t) {
         return Replaced(Replaced(t, "date = \"2026-11-03\"", "date = 2025-06-01"),
                         "cushion = { psi = 5 }\n", "cushion = { psi = 5 }\ntest_max_age = 24\n");
       },
       "DESIGN ADEQUATE", {}, kExitConverged},
      {"a flow test dated after the calculation is refused", "tree",
       [](std::string t) { return Replaced(t, "date = \"2026-11-03\"", "date = \"2027-01-05\""); },
       "THE FLOW TEST OF SUPPLY NODE 1 IS DATED 2027-01-05, AFTER THE CALCULATION (2026-12-24): "
       "CHECK ITS DATE",
       {},
       kExitProjectFault},
  };
  return cases;
}

TEST_F(DesignCycle, EachProjectEndsInItsVerdictAndExitStatus) {
  for (const VerdictCase& c : Cases()) {
    SCOPED_TRACE(c.what);
    Fresh();
    UseSample(c.sample, c.edit);
    EXPECT_EQ(Cycle(), c.exit_status) << shown_;
    if (c.exit_status == kExitProjectFault) {
      EXPECT_TRUE(Shown(WrapAtWords(c.verdict, kScreenColumns).front())) << shown_;
      EXPECT_FALSE(fs::exists(Path("VORK.CAL")));
      continue;
    }
    EXPECT_EQ(ReasonsAfter(c.verdict), c.reasons) << shown_;
    // The summary says the same, and so does the page.
    EXPECT_TRUE(Shown("\n  " + std::string(c.verdict) + "\n")) << shown_;
    const std::string page = Read(Upper(c.sample) + ".html");
    std::string headline = c.verdict;
    if (headline.back() == ':') headline.pop_back();
    EXPECT_NE(page.find("id=\"verdict\">" + headline + "</p>"), std::string::npos);
    for (size_t i = 0; i < c.reasons.size(); ++i) {
      const std::string text = c.reasons[i].substr(c.reasons[i].find(". ") + 2);
      EXPECT_NE(page.find("R" + std::to_string(i + 1) + "</span> " + text), std::string::npos)
          << text;
    }
    if (*c.also != 0) {
      EXPECT_TRUE(Shown(std::string(c.also) + "\n")) << shown_;
    }
  }
}

// The water supply at its test curve: the supply node's pressure lies on the curve at the flow
// the calculation finds, P = static - (static - residual) x (Q / test flow)^1.85, within 0.01
// psi; with the cushion the curve stands that much lower.
TEST_F(DesignCycle, TheOperatingPointLiesOnTheTestCurve) {
  struct {
    const char* cushion;
    double less;  // psi off the curve
    const char* margin;  // as the summary states it: the cushion kept, not the figures' rounding
  } cushions[] = {
      {"", 0, "    SAFETY MARGIN 0 PSI: THE OPERATING POINT LIES ON THE TEST CURVE"},
      {"cushion = { psi = 5 }", 5, "    SAFETY MARGIN 5 PSI, THE CUSHION TAKEN OFF THE TEST CURVE"}};
  double worst = 0;
  for (const auto& c : cushions) {
    SCOPED_TRACE(c.cushion);
    Fresh();
    UseSample("tree", [&](std::string t) {
      t = Replaced(t, "pressure = 65\n", "supply_model = \"curve\"\n");
      return Replaced(t, "cushion = { psi = 5 }", c.cushion);
    });
    ASSERT_EQ(Cycle(), kExitConverged) << shown_;
    EXPECT_TRUE(Shown("PLAIN CALCULATION: THE WATER SUPPLY AT ITS TEST CURVE")) << shown_;
    const ResultsFile results = ReadResultsFile(Read("TREE.OUT"), "TREE.OUT");
    // The static node is the first number above the tree's highest, 22.
    const std::vector<SupplyResult> supplies = SupplyResults(results);
    ASSERT_EQ(supplies.size(), 1u);
    EXPECT_EQ(supplies[0].node, 23);
    const double flow = supplies[0].flow;  // the sprinklers' flow and the 100 gpm of hose
    const double curve = 80 - 20 * std::pow(flow / 500, 1.85) - c.less;
    const double pressure = NodeResults(results).at(1).pressure;
    EXPECT_NEAR(pressure, curve, 0.01) << "at " << flow << " gpm";
    worst = std::max(worst, std::fabs(pressure - curve));
    // The flows are those the supply gives: the sprinklers take what is left of the hose.
    double sprinklers = 0;
    for (const SprinklerLine& s : results.sprinklers) sprinklers += s.discharge;
    EXPECT_NEAR(flow, sprinklers + 100, 0.2);
    EXPECT_TRUE(Shown(Format("  SUPPLY NODE 1: FLOW %.1f GPM, PRESSURE %.2f PSI (TEST CURVE FROM "
                             "NODE 23)",
                             flow, pressure)))
        << shown_;
    EXPECT_TRUE(Shown(std::string(c.margin) + "\n")) << shown_;
    EXPECT_NE(Read("TREE.html").find("the water supply at its test curve"), std::string::npos);
  }
  ::testing::Test::RecordProperty("largest_curve_difference_psi", Format("%.4f", worst));
}

// The curve element passes through the test's residual point by the calculation's own pipe
// law: at the test flow its loss is static - residual.
TEST(SupplyCurve, TheCurveElementLosesTheTestDropAtTheTestFlow) {
  const double length = CurveElementLength(500, 20);
  // Conductance as the calculation makes it (C 120, 24 in), and the flow law it inverts.
  const double conductance =
      std::pow(120.0, 1.85) / 4.52 * std::pow(static_cast<double>(kCurveDiameter), 4.87) / length;
  EXPECT_NEAR(std::pow(20 * conductance, 0.5405), 500, 1e-6);
  FlowTest test;
  test.static_pressure = 80;
  test.residual_pressure = 60;
  test.flow = 500;
  const HeldCurve percent = CurveLessCushion(test, {Cushion::Kind::kPercent, 10});
  EXPECT_NEAR(percent.static_pressure, 72, 1e-9);
  EXPECT_NEAR(percent.drop, 18, 1e-9);
  const HeldCurve psi = CurveLessCushion(test, {Cushion::Kind::kPsi, 5});
  EXPECT_NEAR(psi.static_pressure, 75, 1e-9);
  EXPECT_NEAR(psi.drop, 20, 1e-9);
}

// Three faults of one description, each with its line and its node or pipe, at once: a
// misspelt key, a missing elevation and a size written as a text.
TEST_F(DesignCycle, ADescriptionWithThreeFaultsListsThemAll) {
  CopySample("tree");
  std::string text = Read("tree.toml");
  text = Replaced(text, "number = 11\nelevation = 12\nk_factor = 5.6",
                  "number = 11\nelevation = 12\nk_facter = 5.6");
  text = Replaced(text, "number = 12\nelevation = 12\n", "number = 12\n");
  text = Replaced(text, "nominal = 1.25\nlength = 6\nfittings = { tee = 1 }",
                  "nominal = \"1-1/4\"\nlength = 6\nfittings = { tee = 1 }");
  vork::testing::WriteHostFile(Path("tree.toml"), text);
  const auto line_of = [&](const std::string& what) {
    const std::vector<std::string> lines = SplitLines(text);
    return static_cast<int>(std::find(lines.begin(), lines.end(), what) - lines.begin()) + 1;
  };
  const int typo = line_of("k_facter = 5.6");
  const int node_12 = line_of("number = 12") - 1;  // its [[node]] line
  const int size = line_of("nominal = \"1-1/4\"");

  const DescriptionReading reading = ReadDescription(text);
  ASSERT_EQ(reading.faults.size(), 3u);
  const struct {
    int line;
    const char* subject;
    std::string message;
  } expected[] = {
      {typo, "NODE 11", "UNKNOWN KEY 'k_facter' ON NODE 11; DID YOU MEAN 'k_factor'?"},
      {node_12, "NODE 12", "NODE 12: ELEVATION IS MISSING"},
      {size, "PIPE 5", "PIPE 5: NOMINAL IS WRITTEN AS A NUMBER OF INCHES: nominal = 1.25"},
  };
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(reading.faults[i].line, expected[i].line) << i;
    EXPECT_EQ(reading.faults[i].subject, expected[i].subject) << i;
    EXPECT_EQ(reading.faults[i].message, expected[i].message) << i;
  }

  EXPECT_EQ(Cycle(), kExitProjectFault);
  const std::vector<std::string> shown = SplitLines(shown_);
  const auto heading = std::find(shown.begin(), shown.end(), "THE PROJECT DESCRIPTION HAS 3 FAULTS:");
  ASSERT_NE(heading, shown.end()) << shown_;
  ASSERT_GE(shown.end() - heading, 4);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(*(heading + 1 + static_cast<std::ptrdiff_t>(i)),
              "LINE " + std::to_string(expected[i].line) + ": " + expected[i].message);
  }
  EXPECT_FALSE(fs::exists(Path("VORK.CAL")));
}

// More than 20 faults: the first 20 listed, the count of the rest said.
TEST(DescriptionFaults, AreListedUpToTwenty) {
  std::string text =
      "[project]\nname = \"MANY\"\ntitle = \"MANY FAULTS\"\n[calculation]\nmode = \"plain\"\n"
      "[[supply]]\nnode = 1\nelevation = 0\npressure = 60\n";
  for (int n = 2; n <= 26; ++n) text += "[[node]]\nnumber = " + std::to_string(n) + "\n";
  const DescriptionReading reading = ReadDescription(text);
  EXPECT_EQ(reading.faults.size(), kMostFaultsListed);
  EXPECT_EQ(reading.unlisted_faults, 25u + 1u - kMostFaultsListed);  // and no pipes
  const std::vector<std::string> lines = reading.FaultLines();
  EXPECT_EQ(lines.front(), "THE PROJECT DESCRIPTION HAS 26 FAULTS:");
  EXPECT_EQ(lines[1], "LINE 10: NODE 2: ELEVATION IS MISSING");
  EXPECT_EQ(lines.back(), "AND 6 MORE, SHOWN ONCE THESE ARE MENDED");
}

// The sizes a text may give, as the hint to write them as numbers reads them.
TEST(DescriptionFaults, SizeTextsAreReadForTheHint) {
  const std::pair<const char*, double> sizes[] = {
      {"1-1/2", 1.5}, {"1 1/2", 1.5}, {"1.5\"", 1.5}, {"2 in", 2}, {"3/4", 0.75}, {"2-1/2\"", 2.5}};
  for (const auto& [text, inches] : sizes) {
    ASSERT_TRUE(SizeOfText(text).has_value()) << text;
    EXPECT_DOUBLE_EQ(*SizeOfText(text), inches) << text;
  }
  for (const char* text : {"", "two", "1-1/0", "1/2/3", "-1"}) EXPECT_FALSE(SizeOfText(text)) << text;
}

// The design basis's own faults, each named with its key.
TEST(DescriptionFaults, TheDesignBasisIsChecked) {
  const std::string base =
      "[project]\nname = \"D\"\ntitle = \"D\"\n[calculation]\nmode = \"plain\"\n"
      "[design]\ndensity = 0.1\narea = 1500\ncoverage = 130\n"
      "[[supply]]\nnode = 1\nelevation = 0\npressure = 60\n"
      "[[node]]\nnumber = 2\nelevation = 0\nk_factor = 5.6\n"
      "[[pipe]]\nfrom = 1\nto = 2\nnominal = 1\nlength = 10\n";
  const struct {
    const char *from, *to, *message;
  } faults[] = {
      {"area = 1500\n", "", "LINE 6: DESIGN: THE DESIGN BASIS NEEDS BOTH density (GPM PER SQ FT) "
                            "AND area (SQ FT)"},
      {"coverage = 130\n", "", "DESIGN: COVERAGE IS MISSING: THE SPRINKLERS AT NODES 2 GIVE NO "
                               "coverage OF THEIR OWN"},
      {"coverage = 130\n", "coverage = 130\ncushion = { psi = 5, percent = 10 }\n",
       "DESIGN: CUSHION IS WRITTEN AS { psi = 5 } OR { percent = 10 }"},
      {"coverage = 130\n", "coverage = 130\nsystem = \"sprinkled\"\n",
       "DESIGN: SYSTEM IS \"wet\", \"dry\", \"preaction\", \"deluge\" OR \"antifreeze\""},
      {"coverage = 130\n", "coverage = 130\ndensty = 0.2\n",
       "UNKNOWN KEY 'densty' ON DESIGN; DID YOU MEAN 'density'?"},
      {"coverage = 130\n", "coverage = 130\nhose_outside = 100\n",
       ""},  // passes: the hose of the one supply
      {"pressure = 60\n", "pressure = 60\nhose_allowance = 50\n", ""},
      {"coverage = 130\n", "coverage = 130\nhose_outside = 100\n[[supply]]\nnode = 3\n"
                           "elevation = 0\npressure = 60\n",
       "WITH 2 SUPPLIES, WRITE THE HOSE DEMAND AS hose_allowance ON THE SUPPLY THAT GIVES IT"},
      {"pressure = 60\n", "pressure = 60\nhose_allowance = 50\n[design2]\n",
       "UNKNOWN TABLE 'design2'"},
      {"k_factor = 5.6\n", "k_factor = 5.6\ncoverage = -5\n",
       "NODE 2: COVERAGE MUST LIE FROM 0 TO 1000 SQ FT"},
      {"k_factor = 5.6\n", "coverage = 100\n",
       "NODE 2: COVERAGE IS THE AREA OF A SPRINKLER: THE NODE HAS NO K_FACTOR"},
      {"coverage = 130\n", "coverage = 130\ncushion = { psi = 45 }\n",
       ""},  // a cushion beyond a held supply's margin is the verdict's to find
      {"pressure = 60\n",
       "supply_model = \"curve\"\ntest = { static = 40, residual = 30, flow = 500 }\n",
       ""},
  };
  for (const auto& f : faults) {
    const DescriptionReading reading = ReadDescription(Replaced(base, f.from, f.to));
    if (*f.message == 0) {
      EXPECT_FALSE(reading.Refused()) << f.to << ": " << reading.FaultLines().front();
      continue;
    }
    std::string all;
    for (const std::string& line : reading.FaultLines()) all += line + "\n";
    EXPECT_NE(all.find(f.message), std::string::npos) << f.to << ":\n" << all;
  }
  // Taken off a supply's test curve, a cushion must leave some of its static pressure.
  const std::string curve = Replaced(
      base, "pressure = 60\n",
      "supply_model = \"curve\"\ntest = { static = 40, residual = 30, flow = 500 }\n");
  EXPECT_FALSE(ReadDescription(Replaced(curve, "coverage = 130\n",
                                        "coverage = 130\ncushion = { psi = 35 }\n"))
                   .Refused());
  EXPECT_NE(testing::MessageOf([&] {
              ReadProjectDescription(
                  Replaced(curve, "coverage = 130\n", "coverage = 130\ncushion = { psi = 40 }\n"));
            }).find("DESIGN: A CUSHION OF 40 PSI LEAVES NOTHING OF SUPPLY NODE 1'S STATIC PRESSURE "
                    "OF 40 PSI"),
            std::string::npos);

  // The hose of the design basis reaches the supply, its parts kept.
  const Project project = ReadProjectDescription(
      Replaced(base, "coverage = 130\n", "coverage = 130\nhose_inside = 50\nhose_outside = 200\n"));
  EXPECT_EQ(project.supplies[0].hose_allowance, 250);
  EXPECT_EQ(project.supplies[0].hose_inside, 50);
  EXPECT_EQ(project.supplies[0].hose_outside, 200);
  // Given both ways, the hose demand is refused: it would be counted twice.
  EXPECT_NE(testing::MessageOf([&] {
              ReadProjectDescription(Replaced(
                  Replaced(base, "coverage = 130\n", "coverage = 130\nhose_outside = 100\n"),
                  "pressure = 60\n", "pressure = 60\nhose_allowance = 100\n"));
            }).find("GIVE THE HOSE DEMAND ONCE"),
            std::string::npos);
}

}  // namespace
}  // namespace vork::menu
