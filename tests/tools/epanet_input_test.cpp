// The EPANET input file of a project: the pump sample (a supply, a fire pump, six sprinklers)
// with a meter set into its lead pipe, section by section; the emitter coefficient that gives
// the sprinkler's flow at the same head; the C-factors of the pipe types.
#include "epanet_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <vector>

#include "menu/project/project_description.h"
#include "support/run_fixture.h"

namespace vork::epanet {
namespace {

// The data lines of each section, split at tabs.
std::map<std::string, std::vector<std::vector<std::string>>> Sections(const std::string& inp) {
  std::map<std::string, std::vector<std::vector<std::string>>> sections;
  std::istringstream in(inp);
  std::string line, section;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      section = line;
      continue;
    }
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string f; std::getline(split, f, '\t');) fields.push_back(f);
    sections[section].push_back(fields);
  }
  return sections;
}

menu::Project PumpSample() {
  return menu::ReadProjectDescription(vork::testing::ReadHostFile(
      std::string(VORK_SOURCE_DIR) + "/examples/pump/pump.toml"));
}

TEST(EpanetInput, TheSampleSectionBySection) {
  menu::Project project = PumpSample();
  // A meter of 3 psi at 500 gpm in place of the first pipe.
  project.elements[0].kind = menu::ElementKind::kMeter;
  project.elements[0].device = 1;
  project.meters.push_back({3.0f, 500.0f});
  auto s = Sections(InputFile(project, 0));

  ASSERT_EQ(s["[RESERVOIRS]"].size(), 1u);
  EXPECT_EQ(s["[RESERVOIRS]"][0][0], "30");
  EXPECT_NEAR(std::stod(s["[RESERVOIRS]"][0][1]), 0 + 30 * 2.31, 1e-4);
  EXPECT_EQ(s["[JUNCTIONS]"].size(), project.nodes.size() - 1);
  ASSERT_EQ(s["[PUMPS]"].size(), 1u);
  EXPECT_EQ(s["[PUMPS]"][0][1], "20");  // from the suction
  EXPECT_EQ(s["[PUMPS]"][0][2], "10");  // to the discharge
  // The straight characteristic: churn, rated point, no boost at 3000 gpm; heads in feet.
  ASSERT_EQ(s["[CURVES]"].size(), 3u);
  EXPECT_NEAR(std::stod(s["[CURVES]"][0][2]), 60 * 2.31, 1e-3);
  EXPECT_NEAR(std::stod(s["[CURVES]"][1][1]), 500, 1e-3);
  EXPECT_NEAR(std::stod(s["[CURVES]"][1][2]), 50 * 2.31, 1e-3);
  EXPECT_NEAR(std::stod(s["[CURVES]"][2][1]), 3000, 1e-3);
  EXPECT_EQ(s["[CURVES]"][2][2], "0");
  EXPECT_EQ(s["[EMITTERS]"].size(), 6u);

  // Pipes: every pipe and the meter's equivalent pipe, whose loss at 500 gpm is the meter's.
  ASSERT_EQ(s["[PIPES]"].size(), project.elements.size() - 1);
  const std::vector<std::string>& meter = s["[PIPES]"][0];
  EXPECT_EQ(meter[0], "M1");
  const double loss = 4.52 * std::pow(500.0, 1.85) /
                      (std::pow(std::stod(meter[5]), 1.85) * std::pow(std::stod(meter[4]), 4.87)) *
                      std::stod(meter[3]);
  EXPECT_NEAR(loss, 3.0, 1e-4);
  for (size_t i = 1; i < s["[PIPES]"].size(); ++i) {
    const menu::ProjectElement& pipe = project.elements[i];
    EXPECT_EQ(std::stof(s["[PIPES]"][i][5]), CFactor(pipe.type, 120)) << i;
    EXPECT_EQ(std::stof(s["[PIPES]"][i][4]), pipe.diameter) << i;
  }
}

TEST(EpanetInput, EmittersGiveTheSprinklersFlowAtTheSameHead) {
  for (double head : {5.0, 23.1, 150.0}) {  // ft above the sprinkler
    const double ours = 5.6 * std::sqrt(head / 2.31);
    const double epanet = EmitterCoefficient(5.6f) * std::sqrt(head * 0.4333);
    EXPECT_NEAR(epanet, ours, 1e-5 * ours) << head;
  }
}

TEST(EpanetInput, CFactorsOfThePipeTypes) {
  const int types[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  const float c[] = {130, 150, 120, 120, 100, 140, 150, 100, 120, 150, 100};
  for (size_t i = 0; i < std::size(types); ++i) EXPECT_EQ(CFactor(types[i], 130), c[i]);
  EXPECT_THROW(CFactor(12, 120), std::invalid_argument);
}

// A design-node calculation's supply stands at the pressure the last calculation found.
TEST(EpanetInput, ADesignNodeSupplyTakesTheFoundPressure) {
  menu::Project project = PumpSample();
  project.calculation.kind = menu::CalcKind::kDesignNode;
  auto s = Sections(InputFile(project, 42));
  EXPECT_NEAR(std::stod(s["[RESERVOIRS]"][0][1]), 42 * 2.31, 1e-4);
}

}  // namespace
}  // namespace vork::epanet
