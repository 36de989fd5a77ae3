// The element rows the menu program writes, read back as the calculation loads them: every
// ordering property holds on each sample project and on generated networks.
#include <gtest/gtest.h>

#include <random>

#include "menu/handoff/calculation_rows.h"
#include "menu/handoff/calculation_setup.h"
#include "driver/handoff_records.h"
#include "menu/handoff/handoff_files.h"
#include "menu/common/menu_error.h"
#include "menu_error_text.h"
#include "network_generator.h"
#include "network/load_network.h"
#include "network_file_readback.h"
#include "menu/session/prepare_calculation.h"
#include "menu/project/project_description.h"
#include "menu/handoff/start_estimates.h"
#include "support/run_fixture.h"

namespace vork::menu {
namespace {

using testing::FirstBrokenProperty;
using testing::LoadedNetwork;
using testing::ReadNetworkFile;

struct Written {
  CalculationRows rows;
  LoadedNetwork loaded;
  std::set<float> boundary;
  float supply = 0;
  bool design = false;
};

Written WriteAndLoad(const Project& project) {
  ProjectFileState state;
  const CalculationSetup setup = SetUpCalculation(project, state);
  AddMissingEstimates(project, setup, state.estimates);
  Written w;
  w.rows = BuildCalculationRows(project, setup, state.estimates, 0);
  w.loaded = ReadNetworkFile(NetworkFileText(project, w.rows), w.rows.element_count);
  w.design = setup.kind == CalcKind::kDesignNode;
  w.supply = static_cast<float>(project.supplies.front().node);
  if (w.design) {
    w.boundary.insert(static_cast<float>(setup.design_node));
  } else {
    for (const Supply& s : project.supplies) w.boundary.insert(static_cast<float>(s.node));
  }
  return w;
}

std::string ReadSample(const std::string& name) {
  return vork::testing::ReadHostFile(std::string(VORK_SOURCE_DIR) + "/examples/" + name + "/" +
                                     name + ".toml");
}

const char* const kSamples[] = {"tree", "grid", "design", "closed", "hmd", "pump"};

TEST(MenuRowOrder, HoldsOnEverySample) {
  for (const char* sample : kSamples) {
    const Project project = ReadProjectDescription(ReadSample(sample));
    const Written w = WriteAndLoad(project);
    EXPECT_EQ(w.loaded.rows.size(), w.rows.rows.size()) << sample;
    EXPECT_LT(static_cast<int>(w.loaded.rows.size()), 2 * w.rows.element_count) << sample;
    EXPECT_EQ(FirstBrokenProperty(w.loaded, w.boundary, w.design, w.supply), "") << sample;
    EXPECT_EQ(w.loaded.values[network_file::kCalcMode], w.design ? 1 : 2) << sample;
    EXPECT_EQ(w.loaded.pumps.size(), project.pumps.size()) << sample;
    // Start heads fall off from the supply: never one pressure everywhere.
    std::set<float> pressures;
    for (const ElementRow& row : w.loaded.rows) pressures.insert(row[col::kOwnHead] - row[col::kElevation]);
    EXPECT_GT(pressures.size(), 2u) << sample;
  }
}

// The calculation's own loader takes the same rows, network values and device data.
TEST(MenuRowOrder, TheLoaderTakesTheRowsAsWritten) {
  for (const char* sample : kSamples) {
    const Project project = ReadProjectDescription(ReadSample(sample));
    const Written w = WriteAndLoad(project);
    vork::testing::RunFixture fixture;
    fixture.Write("VORK.CAL", NetworkFileText(project, w.rows));
    fixture.run.params.ElementCount = static_cast<int16_t>(w.rows.element_count);
    CreateElementTable(fixture.run.net, fixture.run.params.ElementCount);
    LoadNetworkFile(fixture.run, "C:VORK.CAL");
    const NetworkValues& v = fixture.run.net.Values;
    ASSERT_EQ(v.RowCount, static_cast<int16_t>(w.rows.rows.size())) << sample;
    for (int r = 1; r <= v.RowCount; ++r) {
      for (int c = 0; c < 15; ++c) {
        EXPECT_EQ(fixture.run.net.Elements.At(r, c), w.rows.rows[r - 1][c]) << sample << r << c;
      }
    }
    EXPECT_EQ(v.CalcMode, w.rows.calc_mode) << sample;
    EXPECT_EQ(v.DesignNode, w.rows.design_node) << sample;
    EXPECT_EQ(v.InflowEstimate, w.rows.inflow_estimate) << sample;
    EXPECT_EQ(v.HasPumps, project.pumps.empty() ? 0 : 1) << sample;
    if (!project.pumps.empty()) {
      EXPECT_EQ(fixture.run.net.Pumps[1][5], project.pumps[0].Slope()) << sample;
    }
  }
}

TEST(MenuRowOrder, PumpDataFollowsTheStraightCharacteristic) {
  const Written w = WriteAndLoad(ReadProjectDescription(ReadSample("pump")));
  ASSERT_EQ(w.loaded.pumps.size(), 1u);
  const std::vector<float>& pump = w.loaded.pumps[0];
  EXPECT_EQ(pump[0], 90);
  // 500 gpm at 50 psi and no flow at 60 psi churn: Q = 3000 - 50 * boost.
  EXPECT_FLOAT_EQ(pump[3], 3000);
  EXPECT_FLOAT_EQ(pump[4], -50);
  EXPECT_FLOAT_EQ(pump[3] + pump[4] * 50, 500);
}

TEST(MenuRowOrder, DesignNodeCalculationEndsWithTheSupplyAndItsInflowEstimate) {
  const Project project = ReadProjectDescription(ReadSample("design"));
  const Written w = WriteAndLoad(project);
  EXPECT_EQ(w.loaded.rows.back()[col::kOwnNode], 1);
  EXPECT_EQ(w.loaded.values[network_file::kDesignNode], 53);  // design node
  // Six sprinklers of K 5.6 at 7 psi: the start inflow is their demand, about 89 gpm.
  EXPECT_NEAR(w.loaded.values[network_file::kInflowEstimate], 6 * 5.6 * std::sqrt(7.0), 0.01);
}

// Supply 1, a pipe to 2, a pipe on to 5, the meter from 5 to 6 and a pipe to the sprinkler at 7.
const char kMeterProject[] = R"(
[project]
name = "M"
title = "METER IN A BRANCH LINE"
[calculation]
mode = "plain"
[[supply]]
node = 1
elevation = 0
pressure = 60
[[node]]
number = 2
elevation = 0
[[node]]
number = 5
elevation = 0
[[node]]
number = 6
elevation = 0
[[node]]
number = 7
elevation = 0
k_factor = 5.6
[[pipe]]
from = 1
to = 2
diameter = 1.049
length = 10
[[pipe]]
from = 2
to = 5
diameter = 1.049
length = 10
[[meter]]
from = 5
to = 6
loss = 3
flow = 100
[[pipe]]
from = 6
to = 7
diameter = 1.049
length = 10
)";

std::string Node(int number) {
  return "[[node]]\nnumber = " + std::to_string(number) + "\nelevation = 0\n";
}
std::string Pipe(int from, int to) {
  return "[[pipe]]\nfrom = " + std::to_string(from) + "\nto = " + std::to_string(to) +
         "\ndiameter = 1.049\nlength = 10\n";
}
std::string Meter(int from, int to) {
  return "[[meter]]\nfrom = " + std::to_string(from) + "\nto = " + std::to_string(to) +
         "\nloss = 3\nflow = 100\n";
}

// The far node of every element at a meter's ends decides where its rows may stand.
TEST(MenuRowOrder, RefusesAMeterItsRowsCannotFrame) {
  struct Case {
    std::string replaced, by;  // in the meter project
    std::string added;         // after it
    std::string message;
  };
  const std::string lead = "from = 2\nto = 5\n";
  const Case kCases[] = {
      {"", "", "", "(no error)"},
      {"", "", Node(9) + Pipe(5, 9),
       "METER 1: ITS LOWER-NUMBERED END NODE 5 JOINS ONE PIPE AND THE METER, WITH NO SPRINKLER "
       "OR OUTFLOW"},
      {lead, "from = 9\nto = 5\n", Node(9) + Pipe(2, 9),
       "METER 1: THE PIPE INTO IT MUST COME FROM A NODE NUMBERED BELOW NODE 5, NOT FROM A "
       "SUPPLY"},
      {lead, "from = 1\nto = 5\n", "",
       "METER 1: THE PIPE INTO IT MUST COME FROM A NODE NUMBERED BELOW NODE 5, NOT FROM A "
       "SUPPLY"},
      {"", "", Node(3) + Pipe(6, 3),
       "METER 1: THE OTHER PIPES AT NODE 6 MUST LEAD TO HIGHER-NUMBERED NODES"},
      {"", "", Node(3) + Meter(1, 3) + Pipe(3, 7),
       "METER 2 CANNOT END AT A SUPPLY OR AT THE DESIGN NODE"},
      {"", "", Node(3) + Meter(3, 6),
       "METER 1: TWO METERS SHARE AN END; NUMBER THE METER NODES APART"},
  };
  for (const Case& c : kCases) {
    std::string text = kMeterProject;
    if (!c.replaced.empty()) text.replace(text.find(c.replaced), c.replaced.size(), c.by);
    text += c.added;
    EXPECT_EQ(testing::MessageOf([&] { WriteAndLoad(ReadProjectDescription(text)); }), c.message)
        << text;
  }
}

// A random connected network: a tree of pipes with some loops closed, a few pumps, meters set
// into pipes, nodes numbered sparsely and at random.
std::string GeneratedDescription(std::mt19937& random, bool design) {
  std::uniform_int_distribution<int> coin(0, 1);
  const int count = std::uniform_int_distribution<int>(3, 25)(random);
  std::vector<int> numbers;
  std::set<int> used;
  while (static_cast<int>(numbers.size()) < count) {
    const int n = 10 * std::uniform_int_distribution<int>(1, 400)(random);
    if (used.insert(n).second) numbers.push_back(n);
  }
  std::string text = "[project]\nname = \"GEN\"\ntitle = \"GENERATED\"\n[calculation]\n";
  const int supply = numbers[0];
  std::string nodes, pipes;
  std::vector<std::pair<int, int>> edges;
  for (int i = 1; i < count; ++i) {
    // A design-node supply joins by one pipe: nothing else hangs on the first node then.
    const int parent = std::uniform_int_distribution<int>(design && i > 1 ? 1 : 0, i - 1)(random);
    edges.push_back({numbers[parent], numbers[i]});
  }
  for (int loops = count / 4; loops > 0; --loops) {
    const int a = std::uniform_int_distribution<int>(1, count - 1)(random);
    const int b = std::uniform_int_distribution<int>(1, count - 1)(random);
    if (a != b) edges.push_back({numbers[a], numbers[b]});
  }
  int sprinkler = 0;
  for (int i = 1; i < count; ++i) {
    nodes += "[[node]]\nnumber = " + std::to_string(numbers[i]) +
             "\nelevation = " + std::to_string(coin(random) * 12);
    if (coin(random) == 1 || i == count - 1) {
      nodes += "\nk_factor = 5.6";
      sprinkler = numbers[i];
    } else if (coin(random) == 1) {
      nodes += "\noutflow = 100";  // a hose stream
    }
    nodes += "\n";
  }
  int pumps = 0, meters = 0;
  for (auto [a, b] : edges) {
    const bool inner = a != supply && b != supply;
    if (inner && pumps < 2 && std::uniform_int_distribution<int>(0, 5)(random) == 0) {
      // Suction end numbered above the discharge end.
      pipes += "[[pump]]\nsuction = " + std::to_string(std::max(a, b)) +
               "\ndischarge = " + std::to_string(std::min(a, b)) +
               "\nchurn_pressure = 60\nrated_flow = 500\nrated_pressure = 50\n";
      ++pumps;
      continue;
    }
    const int low = std::min(a, b), high = std::max(a, b);
    if (inner && meters < 2 && high - low > 3 && used.count(low + 1) == 0 &&
        used.count(low + 2) == 0 && std::uniform_int_distribution<int>(0, 4)(random) == 0) {
      // low - pipe - low+1 = meter = low+2 - pipe - high.
      const int l = low + 1, h = low + 2;
      used.insert({l, h});
      nodes += "[[node]]\nnumber = " + std::to_string(l) + "\nelevation = 0\n[[node]]\nnumber = " +
               std::to_string(h) + "\nelevation = 0\n";
      pipes += "[[pipe]]\nfrom = " + std::to_string(low) + "\nto = " + std::to_string(l) +
               "\ndiameter = 2.067\nlength = 10\ntype = 3\n";
      pipes += "[[meter]]\nfrom = " + std::to_string(l) + "\nto = " + std::to_string(h) +
               "\nloss = 3\nflow = 500\n";
      pipes += "[[pipe]]\nfrom = " + std::to_string(h) + "\nto = " + std::to_string(high) +
               "\ndiameter = 2.067\nlength = 10\ntype = 3\n";
      ++meters;
      continue;
    }
    pipes += "[[pipe]]\nfrom = " + std::to_string(a) + "\nto = " + std::to_string(b) +
             "\ndiameter = " + (coin(random) ? "1.049" : "2.067") +
             "\nlength = " + std::to_string(std::uniform_int_distribution<int>(5, 40)(random)) +
             "\ntype = " + std::to_string(std::uniform_int_distribution<int>(1, 11)(random)) + "\n";
  }
  if (design) {
    text += "mode = \"design-node\"\ndesign_node = " + std::to_string(sprinkler) +
            "\ndesign_pressure = 7\n";
  } else {
    text += "mode = \"plain\"\n";
  }
  text += "[[supply]]\nnode = " + std::to_string(supply) + "\nelevation = 0\npressure = 65\n";
  return text + nodes + pipes;
}

TEST(MenuRowOrder, HoldsOnGeneratedNetworks) {
  std::mt19937 random(20240611);
  int refused = 0, checked = 0, with_meters = 0, with_pumps = 0;
  for (int n = 0; n < 400; ++n) {
    const bool design = n % 2 == 1;
    const std::string text = GeneratedDescription(random, design);
    Project project;
    try {
      project = ReadProjectDescription(text);
      const Written w = WriteAndLoad(project);
      ASSERT_EQ(FirstBrokenProperty(w.loaded, w.boundary, w.design, w.supply), "") << text;
      ++checked;
      with_meters += !project.meters.empty();
      with_pumps += !project.pumps.empty();
    } catch (const MenuError& error) {
      // Only meters whose ends another element shares are refused, with the reason.
      const std::string what = error.what();
      EXPECT_NE(what.find("METER"), std::string::npos) << what << "\n" << text;
      ++refused;
    }
  }
  EXPECT_GT(checked, 300) << refused << " refused";
  EXPECT_GT(with_meters, 20);
  EXPECT_GT(with_pumps, 20);
}

// Numbered from the supply or at random, a network is taken in the stand-in's own order, and
// its meters, pumps and design-node supply still stand as the calculation needs them.
TEST(MenuRowOrder, HoldsInTheStandInsOwnOrder) {
  for (const netgen::Layout layout :
       {netgen::Layout::kTree, netgen::Layout::kGrid, netgen::Layout::kLoop}) {
    for (const bool design : {false, true}) {
      for (const bool at_random : {false, true}) {
        netgen::Options options;
        options.layout = layout;
        options.nodes = 400;
        options.design_node_mode = design;
        options.pumps = 2;
        options.meters = design ? 0 : 3;  // a design-node supply joins by one pipe
        options.number_from_supply = !at_random;
        options.number_at_random = at_random;
        const Project project =
            ReadProjectDescription(netgen::ProjectDescription(netgen::Generate(options)));
        const Written w = WriteAndLoad(project);
        const std::string what = std::to_string(static_cast<int>(layout)) +
                                 (design ? " design" : " plain") + (at_random ? " random" : "");
        EXPECT_EQ(w.rows.order, NodeOrder::kLittleFill) << what;
        EXPECT_EQ(FirstBrokenProperty(w.loaded, w.boundary, w.design, w.supply), "") << what;
      }
    }
  }
}

}  // namespace
}  // namespace vork::menu
