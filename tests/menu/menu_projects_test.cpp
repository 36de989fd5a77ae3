// Projects as an engineer writes them: pipes by nominal size and schedule, any C-factor,
// fittings with their equivalent lengths, the checks that refuse a project before it is
// calculated, the flags on its results, the largest flow imbalance and the exit statuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "menu/project/c_factor_codes.h"
#include "common/number_text.h"
#include "menu/project/fittings.h"
#include "menu/results/flow_imbalance.h"
#include "menu/common/menu_error.h"
#include "menu_error_text.h"
#include "menu_folder_fixture.h"
#include "menu/results/pipe_results.h"
#include "menu/project/pipe_sizes.h"
#include "menu/session/prepare_calculation.h"
#include "menu/project/project_checks.h"
#include "menu/project/project_description.h"
#include "menu/results/result_flags.h"
#include "menu/results/results_reader.h"
#include "menu/common/text.h"

namespace vork::menu {
namespace {

namespace fs = std::filesystem;

std::string FixtureText(const std::string& name) {
  return vork::testing::ReadHostFile(fs::path(VORK_SOURCE_DIR) / "tests" / "menu" / "projects" /
                                     (name + ".toml"));
}

using testing::MessageOf;

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A one-pipe project around a [[pipe]] table body.
std::string OnePipeProject(const std::string& pipe, const std::string& calculation = "") {
  return "[project]\nname = \"ONE\"\ntitle = \"ONE PIPE\"\n[calculation]\nmode = \"plain\"\n" +
         calculation +
         "[[supply]]\nnode = 1\nelevation = 0\npressure = 60\n[[node]]\nnumber = 2\nelevation = 0\n"
         "k_factor = 5.6\n"
         "[[pipe]]\nfrom = 1\nto = 2\n" +
         pipe;
}

ProjectElement OnePipe(const std::string& pipe, const std::string& calculation = "") {
  return ReadProjectDescription(OnePipeProject(pipe, calculation)).elements.at(0);
}

// ---- pipe sizes ----

struct SizeCase {
  const char* pipe;
  const char* calculation;
  float diameter;
  int schedule;
};

TEST(PipeSizes, NominalAndScheduleGiveTheInsideDiameterAndAGivenDiameterWins) {
  const SizeCase cases[] = {
      {"nominal = 2\nlength = 10\n", "", 2.067f, 40},
      {"nominal = 2\nschedule = 10\nlength = 10\n", "", 2.157f, 10},
      {"nominal = 1.25\nlength = 10\n", "default_schedule = 10\n", 1.442f, 10},
      {"nominal = 1.25\nschedule = 40\nlength = 10\n", "default_schedule = 10\n", 1.380f, 40},
      {"nominal = 8\nschedule = 10\nlength = 10\n", "", 8.249f, 10},
      {"nominal = 12\nlength = 10\n", "", 11.938f, 40},
      {"nominal = 3.5\nschedule = 10\nlength = 10\n", "", 3.760f, 10},
      // Copper tube of 2" nominal: its own inside diameter, the nominal size kept.
      {"nominal = 2\ndiameter = 2.125\nlength = 10\n", "", 2.125f, 0},
      {"diameter = 1.049\nlength = 10\n", "", 1.049f, 0},
  };
  for (const auto& c : cases) {
    const ProjectElement pipe = OnePipe(c.pipe, c.calculation);
    EXPECT_EQ(pipe.diameter, c.diameter) << c.pipe;
    EXPECT_EQ(pipe.schedule, c.schedule) << c.pipe;
  }
}

// ---- fittings ----

struct FittingsCase {
  const char* what;
  std::vector<FittingCount> fittings;
  float nominal;
  float diameter;
  int c_factor;
  double feet;  // worked by hand from the chart
};

TEST(Fittings, EquivalentLengthsAgainstHandWorkedFigures) {
  using F = Fitting;
  const FittingsCase cases[] = {
      {"2 in: two standard elbows and a tee, 2 x 5 + 10", {{F::kElbow90, 2}, {F::kTee, 1}},
       2, 2.067f, 120, 20.0},
      {"4 in tee", {{F::kTee, 1}}, 4, 4.026f, 120, 20.0},
      {"4 in tee at C 100: 20 x 0.713", {{F::kTee, 1}}, 4, 4.026f, 100, 14.26},
      {"2 1/2 in swing check at C 150: 14 x 1.51", {{F::kCheckValve, 1}}, 2.5f, 2.469f, 150,
       21.14},
      {"1 1/4 in 45 degree elbow at C 140: 1 x 1.33", {{F::kElbow45, 1}}, 1.25f, 1.380f, 140,
       1.33},
      {"6 in gate and butterfly valve at C 130: (3 + 10) x 1.16",
       {{F::kGateValve, 1}, {F::kButterflyValve, 1}}, 6, 6.065f, 130, 15.08},
      {"12 in long-turn elbow", {{F::kElbow90Long, 1}}, 12, 11.938f, 120, 18.0},
      // Schedule 10: 5 x (2.157 / 2.067)^4.87 = 5 x 1.043542^4.87 = 5 x 1.230671
      {"2 in schedule 10 elbow", {{F::kElbow90, 1}}, 2, 2.157f, 120, 6.153357},
      // 2 x 1.51 x (1.097 / 1.049)^4.87 = 3.02 x 1.243454
      {"1 in schedule 10 elbow at C 150", {{F::kElbow90, 1}}, 1, 1.097f, 150, 3.755230},
      // C 110 is not in the chart: 5 x (110 / 120)^1.85 x (1.097 / 1.049)^4.87
      {"1 in schedule 10 swing check at C 110", {{F::kCheckValve, 1}}, 1, 1.097f, 110, 5.292865},
      // 2" copper tube: (10 + 5) x (2.125 / 2.067)^4.87 = 15 x 1.144274
      {"2 in copper tee at C 120 and its elbow", {{F::kTee, 1}, {F::kElbow90, 1}}, 2, 2.125f, 120,
       17.164104},
  };
  for (const auto& c : cases) {
    const std::optional<double> feet = FittingsLength(c.fittings, c.nominal, c.diameter, c.c_factor);
    ASSERT_TRUE(feet.has_value()) << c.what;
    EXPECT_NEAR(*feet, c.feet, 1e-5) << c.what;
  }
}

// The pipe read from a description keeps pipe length, fittings and equivalent length apart;
// the calculation gets the equivalent length at its type code's C-factor.
TEST(Fittings, APipeKeepsItsLengthsApart) {
  const ProjectElement pipe =
      OnePipe("nominal = 2\nlength = 30\nc_factor = 130\nfittings = { tee = 1, elbow_90 = 2 }\n");
  EXPECT_EQ(pipe.length, 30.0f);
  EXPECT_NEAR(pipe.fittings_length, (10 + 2 * 5) * 1.16, 1e-5);
  EXPECT_NEAR(pipe.equivalent_length, 30 + 23.2, 1e-5);
  EXPECT_EQ(pipe.c_factor, 130);
  EXPECT_EQ(pipe.type, 6);  // C 140 and 120 lie as near: the higher
  EXPECT_NEAR(pipe.calculation_length, 53.2 * std::pow(140.0 / 130.0, 1.85), 1e-4);
  ASSERT_EQ(pipe.fittings.size(), 2u);
}

const struct {
  const char* pipe;
  const char* message;
} kPipeFaults[] = {
    {"nominal = 2\nlength = 10\nfittings = { elbow = 1 }\n",
     "PIPE 1: UNKNOWN FITTING 'elbow'; THE FITTINGS ARE elbow_45, elbow_90, elbow_90_long, tee, "
     "butterfly_valve, gate_valve, check_valve"},
    {"nominal = 1\nlength = 10\nfittings = { butterfly_valve = 1 }\n",
     "PIPE 1: THE EQUIVALENT LENGTH CHART GIVES NO BUTTERFLY_VALVE AT 1 IN"},
    {"diameter = 1.049\nlength = 10\nfittings = { tee = 1 }\n",
     "PIPE 1: FITTINGS NEED THE PIPE'S NOMINAL SIZE"},
    {"nominal = 2\nlength = 10\nfittings = { tee = -1 }\n",
     "PIPE 1: THE COUNT OF TEE IS A WHOLE NUMBER FROM 0 TO 999"},
    {"nominal = 2\nlength = 10\nfittings = 2\n", "PIPE 1: FITTINGS ARE WRITTEN AS"},
    {"nominal = 0.75\nlength = 10\n",
     "PIPE 1: NOMINAL SIZE .75 IN IS NOT KNOWN; THE SIZES ARE 1, 1.25, 1.5, 2, 2.5, 3, 3.5, 4, 5, "
     "6, 8, 10, 12"},
    {"nominal = 2\nschedule = 80\nlength = 10\n", "PIPE 1: SCHEDULE IS 10 OR 40"},
    {"nominal = 2\nschedule = 10\ndiameter = 2.1\nlength = 10\n",
     "PIPE 1: GIVE THE SCHEDULE OR THE INSIDE DIAMETER, NOT BOTH"},
    {"length = 10\n", "PIPE 1: GIVE THE NOMINAL SIZE (AND SCHEDULE) OR THE INSIDE DIAMETER"},
    {"nominal = 2\nlength = 10\ntype = 3\nc_factor = 120\n",
     "PIPE 1: GIVE THE C_FACTOR OR THE TYPE, NOT BOTH"},
    {"nominal = 2\nlength = 10\nc_factor = 200\n", "PIPE 1: C_FACTOR MUST LIE FROM 40 TO 160"},
};

TEST(Fittings, FaultsOfAPipeAreNamed) {
  for (const auto& c : kPipeFaults) {
    const std::string message = MessageOf([&] { OnePipe(c.pipe); });
    EXPECT_TRUE(Has(message, c.message)) << c.pipe << ": " << message;
  }
}

// ---- C-factors ----

struct CCase {
  int c_factor;
  int default_c_factor;
  int type;
};

TEST(CFactors, EachCFactorGetsTheCodeOfTheNearestOne) {
  const CCase cases[] = {
      // Halfway between two C-factors, the higher one's code.
      {120, 120, 3}, {150, 120, 2}, {100, 120, 5}, {140, 120, 6},  {130, 120, 6},
      {110, 120, 3}, {125, 120, 3}, {145, 120, 2}, {135, 120, 6},  {60, 120, 5},
      {160, 120, 2}, {130, 130, 1}, {135, 130, 6}, {132, 130, 1},  {120, 130, 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TypeCodeForCFactor(c.c_factor, c.default_c_factor), c.type)
        << "C " << c.c_factor << ", default " << c.default_c_factor;
  }
  for (int type = kFirstTypeCode; type <= kLastTypeCode; ++type) {
    const int c = CFactorOfTypeCode(type, 130);
    EXPECT_EQ(CFactorOfTypeCode(TypeCodeForCFactor(c, 130), 130), c) << type;
  }
}

// Hazen-Williams friction loss, psi: 4.52 Q^1.85 L / (C^1.85 d^4.87).
double FrictionLoss(double flow, double length, double c_factor, double diameter) {
  return 4.52 * std::pow(flow, 1.85) * length / (std::pow(c_factor, 1.85) * std::pow(diameter, 4.87));
}

// The scaled length, as the calculation reads it back (single precision, 7 digits), gives the
// friction loss of the real C-factor over the real length.
TEST(CFactors, TheScaledLengthGivesTheFrictionLossOfTheRealCFactor) {
  for (int c = 40; c <= 160; c += 5) {
    const int type = TypeCodeForCFactor(c, 120);
    const int code_c = CFactorOfTypeCode(type, 120);
    const float length = std::strtof(
        NumberText(static_cast<float>(LengthAtCode(37.5, c, code_c))).c_str(), nullptr);
    const double real = FrictionLoss(150, 37.5, c, 2.067);
    EXPECT_NEAR(FrictionLoss(150, length, code_c, 2.067) / real, 1.0, 6e-7) << "C " << c;
  }
}

// ---- checks before calculating ----

class MenuProjects : public testing::MenuFolderTest {
 protected:
  MenuProjects() {
    vork::testing::WriteHostFile(Path("VORK.EXE"), "#!/bin/sh\n");
    fs::permissions(Path("VORK.EXE"), fs::perms::owner_all);
  }
  void UseFixture(const std::string& name) { UseDescription(FixtureText(name)); }
  // An empty work folder but for the menu program.
  void Fresh() {
    for (const auto& entry : fs::directory_iterator(folder_.path())) {
      if (entry.path().filename() != "VORK.EXE") fs::remove_all(entry.path());
    }
  }
  void UseDescription(const std::string& text) {
    vork::testing::WriteHostFile(Path("project.toml"), text);
  }
  // The menu program, the calculation with no key pressed, the menu program again; the exit
  // status it ends with.
  int Cycle(std::initializer_list<int16_t> calculation_keys = {}) {
    const MenuAction first = Menu();
    if (!first.calculate) return first.exit_status;
    EXPECT_TRUE(Calculate(calculation_keys));
    return Menu().exit_status;
  }
};

struct CheckCase {
  const char* fixture;
  const char* message;
};

// Each fixture fails one check: refused with exit status 2, the message naming what is wrong,
// and no hand-off file laid down.
TEST_F(MenuProjects, EachCheckRefusesTheProjectNamingWhatIsWrong) {
  const CheckCase cases[] = {
      {"not_connected", "NODES 31, 32 ARE NOT CONNECTED TO ANY SUPPLY"},
      {"twin_pipes", "PIPES 2 AND 3 BOTH JOIN NODES 2 AND 3"},
      {"k_factor_typo",
       "NODE 3: K-FACTOR 56 LIES OUTSIDE 1.4 TO 40; WRITE unusual_k_factor = true AT THE NODE IF "
       "IT IS MEANT"},
      {"zero_length", "LINE 27: PIPE 2: LENGTH MUST BE ABOVE 0"},
      {"zero_diameter", "LINE 18: PIPE 1: DIAMETER MUST LIE FROM 0.25 TO 48 INCHES"},
      {"weak_supply",
       "SUPPLY NODE 1 AT 15 PSI CANNOT LIFT WATER TO THE SPRINKLER AT NODE 3, 40 FT ABOVE IT "
       "(17.32 PSI AT 0.433 PSI PER FT)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    UseFixture(c.fixture);
    const MenuAction action = Menu();
    EXPECT_FALSE(action.calculate);
    EXPECT_EQ(action.exit_status, kExitProjectFault);
    // The message may be wrapped at words on the screen; the text it gives is whole.
    const std::string message = MessageOf([&] { CheckProject(ReadProject(work_)); });
    EXPECT_TRUE(Has(message, c.message)) << message;
    EXPECT_TRUE(Shown(WrapAtWords(c.message, kScreenColumns).front())) << shown_;
    EXPECT_FALSE(fs::exists(Path("VORK.CAL")));
    EXPECT_FALSE(fs::exists(Path("VORK.TMP")));
  }
}

// Pipes that join the same two nodes: the first pipe that repeats the nodes of a pipe before it
// is told of, with that pipe, whichever way round their ends are written.
TEST(ProjectChecks, TwinPipesAreToldAtTheFirstRepeat) {
  struct Case {
    std::vector<std::pair<int, int>> pipes;  // from, to, in description order
    std::string told;                        // empty: no twins
  };
  const Case kCases[] = {
      {{{1, 2}, {2, 3}, {3, 4}}, ""},
      {{{1, 2}, {2, 3}, {3, 2}, {3, 4}}, "PIPES 2 AND 3 BOTH JOIN NODES 2 AND 3"},
      {{{1, 2}, {2, 3}, {3, 4}, {2, 3}, {1, 2}, {3, 2}}, "PIPES 2 AND 4 BOTH JOIN NODES 2 AND 3"},
      {{{1, 2}, {3, 4}, {2, 3}, {4, 3}, {2, 1}}, "PIPES 2 AND 4 BOTH JOIN NODES 3 AND 4"},
      {{{1, 2}, {2, 1}, {1, 2}, {2, 3}, {3, 4}}, "PIPES 1 AND 2 BOTH JOIN NODES 1 AND 2"},
  };
  for (const Case& c : kCases) {
    Project project;
    Supply supply;
    supply.node = 1;
    supply.pressure = 60;
    project.supplies.push_back(supply);
    for (const int number : {1, 2, 3, 4}) project.nodes.push_back(ProjectNode{.number = number});
    for (const auto& [from, to] : c.pipes) {
      ProjectElement pipe;
      pipe.from = from;
      pipe.to = to;
      project.elements.push_back(pipe);
    }
    const std::string message = MessageOf([&] { CheckProject(project); });
    if (c.told.empty()) {
      EXPECT_EQ(message, "(no error)") << c.pipes.size() << " pipes";
    } else {
      EXPECT_EQ(message, c.told + ": MAKE THEM ONE PIPE");
    }
  }
}

// Checks that let a project through: a K-factor the node says is meant, a pump's churn
// pressure that lifts what the supply cannot, a design-node calculation (whose supply pressure
// the calculation finds).
TEST(ProjectChecks, WhatTheEngineerMeansOrThePumpsLiftPasses) {
  std::string meant = FixtureText("k_factor_typo");
  meant.replace(meant.find("k_factor = 56"), 13, "k_factor = 56\nunusual_k_factor = true");
  EXPECT_TRUE(CheckProject(ReadProjectDescription(meant)).empty());

  std::string pumped = FixtureText("weak_supply");
  pumped.replace(pumped.find("[[node]]\nnumber = 2\n"), 20,
                 "[[node]]\nnumber = 20\nelevation = 0\n"
                 "[[pump]]\nsuction = 20\ndischarge = 2\nchurn_pressure = 10\nrated_flow = 100\n"
                 "rated_pressure = 8\n[[node]]\nnumber = 2\n");
  pumped.replace(pumped.find("from = 1\nto = 2\n"), 16, "from = 1\nto = 20\n");
  EXPECT_TRUE(CheckProject(ReadProjectDescription(pumped)).empty());
}

// A node 350 ft above the supply is warned of and calculated; the dead end it stands on is at a
// negative pressure, which fails the results.
TEST_F(MenuProjects, ANodeFarAboveTheSupplyIsWarnedOfAndCalculated) {
  UseFixture("high_node");
  ASSERT_TRUE(Menu().calculate) << shown_;
  EXPECT_TRUE(Shown("WARNING: NODE 9 IS 350 FT ABOVE SUPPLY NODE 1: CHECK ITS ELEVATION")) << shown_;
  ASSERT_TRUE(Calculate());
  EXPECT_EQ(Menu().exit_status, kExitNotAdequate);
  EXPECT_TRUE(Shown("NEGATIVE PRESSURE AT NODE 9: CHECK ELEVATIONS")) << shown_;
}

// ---- findings, warnings and exit statuses ----

// The lines of the report's summary, from SUMMARY to the blank line after it.
std::vector<std::string> SummaryLines(const std::string& shown) {
  std::vector<std::string> lines;
  bool in = false;
  for (const std::string& line : SplitLines(shown)) {
    if (line == "SUMMARY") in = true;
    if (in && line.empty()) break;
    if (in) lines.push_back(line);
  }
  return lines;
}

bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The summary's lines after `heading`, up to the next line indented no deeper than it.
std::vector<std::string> LinesUnder(const std::vector<std::string>& summary,
                                    const std::string& heading) {
  std::vector<std::string> under;
  auto at = std::find(summary.begin(), summary.end(), heading);
  if (at == summary.end()) return under;
  for (++at; at != summary.end() && at->rfind("    ", 0) == 0; ++at) under.push_back(*at);
  return under;
}

// Without a design basis the summary says the supply is checked only, and lists what the
// results fail (a pressure below 0, a sprinkler below the least pressure) as the reasons; the
// velocities are warnings. Nothing says "none" or "no flags" beside them.
TEST_F(MenuProjects, EveryFindingOfAPlainCalculationStandsInTheSummary) {
  UseFixture("flags");
  EXPECT_EQ(Cycle(), kExitNotAdequate);
  const std::vector<std::string> summary = SummaryLines(shown_);
  EXPECT_EQ(LinesUnder(summary, "  SUPPLY CHECK ONLY: NO DESIGN BASIS GIVEN:"),
            (std::vector<std::string>{
                "    1. NEGATIVE PRESSURE AT NODE 9: CHECK ELEVATIONS",
                "    2. SPRINKLER AT NODE 6: 1.75 PSI, BELOW THE MINIMUM OF 7 PSI"}))
      << shown_;
  EXPECT_EQ(LinesUnder(summary, "  WARNINGS:"),
            (std::vector<std::string>{
                "    VELOCITY 23.0 FT/S IN PIPE 1 (NODES 1 AND 2) ABOVE THE LIMIT OF 20 FT/S",
                "    VELOCITY 23.0 FT/S IN PIPE 2 (NODES 2 AND 3) ABOVE THE LIMIT OF 20 FT/S"}))
      << shown_;
  EXPECT_FALSE(Shown("DESIGN NOT CONFIRMED")) << shown_;
  EXPECT_FALSE(Shown("NO FLAGS")) << shown_;
}

// The limits are the project's: raised, they fail a system that passes the defaults.
TEST_F(MenuProjects, TheProjectSetsItsLimits) {
  CopySample("tree");
  EXPECT_EQ(Cycle(), kExitConverged);
  EXPECT_TRUE(HasLine(SummaryLines(shown_), "  DESIGN ADEQUATE")) << shown_;
  EXPECT_FALSE(HasLine(SummaryLines(shown_), "  WARNINGS:")) << shown_;
  std::string text = Read("tree.toml");
  text = testing::Replaced(text, "min_pressure = 7 ", "min_pressure = 45");
  text = testing::Replaced(text, "default_c_factor = 120\n",
                           "default_c_factor = 120\nvelocity_limit = 16.3\n");
  vork::testing::WriteHostFile(Path("tree.toml"), text);
  EXPECT_EQ(Cycle(), kExitNotAdequate);
  const std::vector<std::string> summary = SummaryLines(shown_);
  EXPECT_EQ(LinesUnder(summary, "  DESIGN NOT ADEQUATE:"),
            (std::vector<std::string>{
                "    1. SPRINKLER AT NODE 12: 36.83 GPM, 43.26 PSI; NEEDS 13.00 GPM, 45.00 PSI",
                "    2. SPRINKLER AT NODE 22: 37.06 GPM, 43.80 PSI; NEEDS 13.00 GPM, 45.00 PSI"}))
      << shown_;
  EXPECT_EQ(LinesUnder(summary, "  WARNINGS:"),
            (std::vector<std::string>{"    VELOCITY 16.3 FT/S IN PIPE 7 (NODES 5 AND 21) ABOVE "
                                      "THE LIMIT OF 16.3 FT/S"}))
      << shown_;
}

// A passed-over demand-node finding heads the report and the verdict's reasons, with the
// sprinklers below what they need; the recalculation it asks for clears them.
TEST_F(MenuProjects, AnUnconfirmedDesignHeadsTheReport) {
  CopySample("hmd");
  EXPECT_EQ(Cycle(), kExitNotConfirmed);  // Esc at the calculation's prompt
  const std::string heading = "DESIGN NOT CONFIRMED: NODE 43 IS MORE DEMANDING THAN DESIGN NODE 53";
  const std::vector<std::string> lines = SplitLines(shown_);
  const auto results = std::find_if(lines.begin(), lines.end(),
                                    [](const std::string& l) { return l.rfind("RESULTS:", 0) == 0; });
  ASSERT_NE(results, lines.end()) << shown_;
  EXPECT_EQ(*(results - 1), heading) << shown_;
  const std::vector<std::string> reasons =
      LinesUnder(SummaryLines(shown_), "  DESIGN NOT ADEQUATE:");
  ASSERT_FALSE(reasons.empty()) << shown_;
  EXPECT_EQ(reasons.front(), "    1. " + heading);
  EXPECT_TRUE(HasLine(reasons, "    4. SPRINKLER AT NODE 43: 13.05 GPM, 5.43 PSI; NEEDS 13.00 GPM, "
                               "7.00 PSI"))
      << shown_;

  // Any key at the calculation's prompt asks for the recalculation; Esc at the menu's leaves
  // the design unconfirmed, and says so first.
  Fresh();
  CopySample("hmd");
  ASSERT_TRUE(Menu().calculate);
  ASSERT_TRUE(Calculate({'X'}));
  EXPECT_EQ(Menu().exit_status, kExitNotConfirmed);
  EXPECT_EQ(SplitLines(shown_).front(), heading) << shown_;

  // R (the hand-back record still asks) prepares it: the new design node is confirmed and
  // every sprinkler gets what it needs; the supply, which has no flow test, is what is left.
  ASSERT_TRUE(Menu({'R'}).calculate);
  ASSERT_TRUE(Calculate({'X'}));
  EXPECT_EQ(Menu().exit_status, kExitNotAdequate) << shown_;
  EXPECT_TRUE(Shown("CONFIRMED AS THE HYDRAULICALLY MOST DEMANDING NODE")) << shown_;
  EXPECT_EQ(LinesUnder(SummaryLines(shown_), "  DESIGN NOT ADEQUATE:"),
            (std::vector<std::string>{
                "    1. NO FLOW TEST FOR SUPPLY NODE 1: THE WATER SUPPLY IS NOT CHECKED"}))
      << shown_;
}

// Esc at the calculation's first keyboard poll, any key at its prompts.
class EscAtOnceKeyboard : public Keyboard {
 public:
  int16_t ReadKeyNoWait() override {
    if (pressed_) return kNoKey;
    pressed_ = true;
    return kKeyEsc;
  }
  int16_t WaitKey() override { return ' '; }

 private:
  bool pressed_ = false;
};

TEST_F(MenuProjects, EachOutcomeHasItsExitStatus) {
  const struct {
    const char* what;
    std::function<int()> run;
    int status;
  } cases[] = {
      {"converged, design node confirmed", [this] { CopySample("design"); return Cycle(); },
       kExitConverged},
      {"converged, plain", [this] { CopySample("tree"); return Cycle(); }, kExitConverged},
      {"converged with a warning",
       [this] {
         CopySample("tree");
         vork::testing::WriteHostFile(
             Path("tree.toml"), testing::Replaced(Read("tree.toml"), "default_c_factor = 120\n",
                                                  "velocity_limit = 16.3\n"));
         return Cycle();
       },
       kExitFlagged},
      {"design not adequate", [this] { CopySample("grid"); return Cycle(); }, kExitNotAdequate},
      {"supply check only, the results failing", [this] { UseFixture("flags"); return Cycle(); },
       kExitNotAdequate},
      {"demand-node finding ignored", [this] { CopySample("hmd"); return Cycle(); },
       kExitNotConfirmed},
      {"recalculation asked for and not made", [this] { CopySample("hmd"); return Cycle({'X'}); },
       kExitNotConfirmed},
      {"aborted",
       [this] {
         CopySample("tree");
         EXPECT_TRUE(Menu().calculate);
         MemoryScreen screen;
         EscAtOnceKeyboard keyboard;
         EXPECT_TRUE(Calculate(keyboard, screen));
         return Menu().exit_status;
       },
       kExitFailed},
      {"refused by a check", [this] { UseFixture("twin_pipes"); return Cycle(); },
       kExitProjectFault},
      {"a malformed description", [this] { UseDescription("[project\n"); return Cycle(); },
       kExitProjectFault},
  };
  for (const auto& c : cases) {
    Fresh();
    EXPECT_EQ(c.run(), c.status) << c.what << "\n" << shown_;
  }
}

// ---- the largest flow imbalance ----

// Node 2 takes 10 gpm from the supply and passes 9.5 on to the sprinkler at node 3: 0.5 gpm
// are lost there.
const char kUnbalancedResults[] =
    "\"T\"\r\n"
    " 3 , 1 , 0 , 1 , 0 , 0 , 2 , .001 , 0 , 0 , 0 , 0 , 0 \r\n"
    " 2 , 1 ,-10 , 0 , 0 , 50 \r\n"
    " 2 , 3 , 9.5 , 0 , 0 , 50 \r\n"
    " 3 , 2 ,-9.5 , 9.5 , 0 , 2.88 \r\n"
    " 2 , 0 , 0 , 0 , 50 , 1 , 2 ,-10 , 0 , 0 , 1 , 0 , 0 , 0 , 60 , 10 , 120 , 1 , 0 , 0 \r\n"
    " 2 , 0 , 0 , 0 , 50 , 2 , 1 , 9.5 , 0 , 0 , 3 , 5.6 , 0 , 9.5 , 2.88 , 10 , 120 , 3 , 0 , 0 \r\n"
    " 3 , 5.6 , 0 , 9.5 , 2.88 , 2 , 1 ,-9.5 , 0 , 0 , 2 , 0 , 0 , 0 , 50 , 10 , 120 , 3 , 0 , 0 \r\n"
    " 3 , 2.88 , 9.5 , 5.6 \r\n";

TEST(FlowImbalance, IsComputedFromTheNodeListOfTheResults) {
  const FlowImbalance largest = LargestFlowImbalance(ReadResultsFile(kUnbalancedResults, "T.OUT"));
  EXPECT_EQ(largest.node, 2);
  EXPECT_NEAR(largest.gpm, 0.5, 1e-6);
}

// With the 0.001 psi default the tree sample's junctions balance to about a tenth of a gpm;
// the 0.01 psi it used to set leaves more.
TEST_F(MenuProjects, TheDefaultImbalanceBalancesTheFlows) {
  std::map<std::string, double> largest;
  for (const char* imbalance : {"", "allowable_imbalance = 0.01\n"}) {
    Fresh();
    CopySample("tree");
    std::string text = Read("tree.toml");
    text.replace(text.find("[calculation]\n"), 14, std::string("[calculation]\n") + imbalance);
    vork::testing::WriteHostFile(Path("tree.toml"), text);
    ASSERT_EQ(Cycle(), kExitConverged) << shown_;
    const ResultsFile results = ReadResultsFile(Read("TREE.OUT"), "TREE.OUT");
    largest[imbalance] = std::fabs(LargestFlowImbalance(results).gpm);
    const FlowImbalance shown = LargestFlowImbalance(results);
    EXPECT_TRUE(Shown(Format("  LARGEST FLOW IMBALANCE: %.3f GPM AT NODE %d",
                             std::fabs(shown.gpm), shown.node)))
        << shown_;
  }
  ::testing::Test::RecordProperty("largest_imbalance_gpm_default",
                                  std::to_string(largest[""]));
  ::testing::Test::RecordProperty("largest_imbalance_gpm_0_01",
                                  std::to_string(largest["allowable_imbalance = 0.01\n"]));
  EXPECT_LT(largest[""], 0.2);
  EXPECT_LT(largest[""], largest["allowable_imbalance = 0.01\n"]);
}

// ---- any C-factor, a whole run against an independent double-precision solution ----

struct RunPipe {
  int from, to;
  const char* size;  // the description's size keys
  double diameter;   // in
  double length;     // ft, pipe and fittings (worked by hand)
  int c_factor;
};

// A loop 2-3-4-5 fed from supply 1 at 70 psi, most pipes of C-factors no type code carries.
const RunPipe kRunPipes[] = {
    {1, 2, "diameter = 4.026\nlength = 100", 4.026, 100, 110},
    // 30 ft and a tee, 10 ft x 1.16 at C 130.
    {2, 3, "nominal = 2\nlength = 30\nfittings = { tee = 1 }", 2.067, 41.6, 130},
    {3, 4, "diameter = 2.067\nlength = 20", 2.067, 20, 145},
    {2, 5, "diameter = 2.469\nlength = 25", 2.469, 25, 135},
    {5, 4, "diameter = 1.610\nlength = 20", 1.610, 20, 105},
    {4, 6, "diameter = 1.380\nlength = 15", 1.380, 15, 120},
};
struct RunNode {
  int number;
  double elevation, k_factor;
};
const RunNode kRunNodes[] = {{2, 0, 0}, {3, 10, 5.6}, {4, 10, 5.6}, {5, 10, 5.6}, {6, 12, 8.0}};
constexpr double kRunSupplyHead = 70;

std::string RunDescription() {
  std::string text =
      "[project]\nname = \"CRUN\"\ntitle = \"ANY C-FACTOR\"\n[calculation]\nmode = \"plain\"\n"
      "[[supply]]\nnode = 1\nelevation = 0\npressure = 70\n";
  for (const RunNode& n : kRunNodes) {
    text += "[[node]]\nnumber = " + std::to_string(n.number) +
            "\nelevation = " + Plain(static_cast<float>(n.elevation)) +
            "\nk_factor = " + Plain(static_cast<float>(n.k_factor)) + "\n";
  }
  for (const RunPipe& p : kRunPipes) {
    text += "[[pipe]]\nfrom = " + std::to_string(p.from) + "\nto = " + std::to_string(p.to) + "\n" +
            p.size + "\nc_factor = " + std::to_string(p.c_factor) + "\n";
  }
  return text;
}

// Node pressures (psi) of the network solved in double precision with the real C-factors and
// lengths: Newton on the nodal flow balances, Hazen-Williams pipes, sprinklers K sqrt(p). The
// pipe law is inverted as the calculation inverts it, Q = (dp G)^0.5405 with 0.5405 for 1/1.85.
std::map<int, double> SolveInDouble() {
  constexpr double kFlowExponent = 0.5405;
  const size_t n = std::size(kRunNodes);
  std::map<int, size_t> index;
  for (size_t i = 0; i < n; ++i) index[kRunNodes[i].number] = i;
  std::vector<double> head(n, kRunSupplyHead - 5);
  const auto head_of = [&](int node) { return node == 1 ? kRunSupplyHead : head[index.at(node)]; };
  for (int iteration = 0; iteration < 100; ++iteration) {
    std::vector<double> balance(n, 0.0);
    std::vector<std::vector<double>> jacobian(n, std::vector<double>(n, 0.0));
    for (const RunPipe& p : kRunPipes) {
      const double g = std::pow(p.c_factor, 1.85) * std::pow(p.diameter, 4.87) / (4.52 * p.length);
      const double dh = head_of(p.from) - head_of(p.to);
      const double magnitude = std::max(std::fabs(dh), 1e-12);
      const double flow = std::copysign(std::pow(magnitude * g, kFlowExponent), dh);
      const double slope =
          kFlowExponent * std::pow(g, kFlowExponent) * std::pow(magnitude, kFlowExponent - 1);
      const auto add = [&](int node, double sign) {
        if (node == 1) return;
        const size_t i = index.at(node);
        balance[i] += sign * flow;
        if (p.from != 1) jacobian[i][index.at(p.from)] += sign * slope;
        if (p.to != 1) jacobian[i][index.at(p.to)] -= sign * slope;
      };
      add(p.from, 1);
      add(p.to, -1);
    }
    for (size_t i = 0; i < n; ++i) {
      const double pressure = head[i] - kRunNodes[i].elevation / 2.31;
      if (kRunNodes[i].k_factor == 0 || pressure <= 0) continue;
      balance[i] += kRunNodes[i].k_factor * std::sqrt(pressure);
      jacobian[i][i] += kRunNodes[i].k_factor / (2 * std::sqrt(pressure));
    }
    // Gaussian elimination with partial pivoting: jacobian x step = balance.
    for (size_t c = 0; c < n; ++c) {
      size_t pivot = c;
      for (size_t r = c + 1; r < n; ++r) {
        if (std::fabs(jacobian[r][c]) > std::fabs(jacobian[pivot][c])) pivot = r;
      }
      std::swap(jacobian[c], jacobian[pivot]);
      std::swap(balance[c], balance[pivot]);
      for (size_t r = c + 1; r < n; ++r) {
        const double f = jacobian[r][c] / jacobian[c][c];
        for (size_t k = c; k < n; ++k) jacobian[r][k] -= f * jacobian[c][k];
        balance[r] -= f * balance[c];
      }
    }
    double largest = 0;
    for (size_t c = n; c-- > 0;) {
      double sum = balance[c];
      for (size_t k = c + 1; k < n; ++k) sum -= jacobian[c][k] * balance[k];
      balance[c] = sum / jacobian[c][c];
      largest = std::max(largest, std::fabs(balance[c]));
    }
    for (size_t i = 0; i < n; ++i) head[i] -= balance[i];
    if (largest < 1e-12) break;
  }
  std::map<int, double> pressures;
  for (size_t i = 0; i < n; ++i) {
    pressures[kRunNodes[i].number] = head[i] - kRunNodes[i].elevation / 2.31;
  }
  return pressures;
}

TEST_F(MenuProjects, AnyCFactorGivesTheFrictionLossAndThePressuresOfTheRealOne) {
  UseDescription(RunDescription());
  ASSERT_EQ(Cycle(), kExitConverged) << shown_;
  const ResultsFile results = ReadResultsFile(Read("CRUN.OUT"), "CRUN.OUT");

  // Per pipe: the friction loss of the calculation (type code's C-factor over the scaled
  // length, single precision) is the real C-factor's over the real length at the same flow.
  std::set<int> seen;
  double worst = 0;
  for (size_t i = 0; i < results.details.size(); ++i) {
    const DetailLine& d = results.details[i];
    using namespace results_line;
    const int element = static_cast<int>(d[kElementNumber]);
    if (!seen.insert(element).second) continue;
    const RunPipe& p = kRunPipes[element - 1];
    const double flow = std::fabs(results.nodes[i].flow);
    const double real = FrictionLoss(flow, p.length, p.c_factor, p.diameter);
    worst = std::max(worst, std::fabs(d[kLoss] / real - 1));
    EXPECT_NEAR(d[kLoss] / real, 1.0, 2e-6) << "pipe " << element;
    EXPECT_EQ(d[kCFactor], CFactorOfTypeCode(TypeCodeForCFactor(p.c_factor, 120), 120));
    // Without the scaling the loss would be off by far more: the check can tell.
    if (d[kCFactor] != p.c_factor) {
      EXPECT_GT(std::fabs(FrictionLoss(flow, p.length, d[kCFactor], p.diameter) / real - 1), 0.01);
    }
  }
  EXPECT_EQ(seen.size(), std::size(kRunPipes));

  // The report keeps the pipe's own length, its fittings and the equivalent length apart, at
  // the real C-factor; the loss per foot is that of the equivalent length.
  const Project project = ReadProject(work_);
  const std::vector<PipeResult> pipes = PipeResults(results, project);
  ASSERT_EQ(pipes.size(), std::size(kRunPipes));
  const PipeResult& tee_pipe = pipes[1];
  EXPECT_EQ(tee_pipe.element, 2);
  EXPECT_EQ(tee_pipe.length, 30.0f);
  EXPECT_NEAR(tee_pipe.fittings_length, 11.6, 1e-5);
  EXPECT_NEAR(tee_pipe.equivalent_length, 41.6, 1e-5);
  EXPECT_EQ(tee_pipe.c_factor, 130);
  EXPECT_NEAR(tee_pipe.loss_per_foot * 41.6 / tee_pipe.friction_loss, 1.0, 1e-6);
  EXPECT_TRUE(Shown(Format("     2     2     3    2  2.067   30.0  11.6   41.6 130 %7.1f",
                           tee_pipe.flow)))
      << shown_;
  ::testing::Test::RecordProperty("largest_relative_loss_difference", Format("%.3g", worst));

  // The whole run: every node pressure as the double-precision solution gives it, to within
  // twice the convergence limit of 0.001 psi per head correction.
  const std::map<int, double> exact = SolveInDouble();
  double largest = 0;
  for (const NodeLine& line : results.nodes) {
    const int node = static_cast<int>(line.own);
    largest = std::max(largest, std::fabs(line.pressure - exact.at(node)));
    EXPECT_NEAR(line.pressure, exact.at(node), 0.002) << "node " << node;
  }
  ::testing::Test::RecordProperty("largest_pressure_difference_psi", Format("%.3g", largest));
}

}  // namespace
}  // namespace vork::menu
