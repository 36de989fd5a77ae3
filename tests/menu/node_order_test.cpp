// The order in which the stand-in hands the calculation its nodes: little fill whatever the
// engineer's numbering, the same order on every run of one description, and the engineer's
// numbers in everything the calculation and the stand-in say. One network in three numberings
// (from the far ends, from the supply, at random) is one calculation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "driver/handoff_records.h"
#include "driver/program.h"
#include "menu/handoff/elimination_order.h"
#include "menu/results/node_results.h"
#include "menu/results/results_reader.h"
#include "menu/results/results_report.h"
#include "solver/reference_solution.h"
#include "support/generated_networks.h"
#include "support/run_fixture.h"

namespace vork::menu {
namespace {

namespace fs = std::filesystem;
using netgen::Layout;

// --- the fill of an order -------------------------------------------------------------------

NodeGraph Star(int leaves) {  // vertex 0 the centre
  NodeGraph graph(leaves + 1);
  for (int v = 1; v <= leaves; ++v) graph.Join(0, v);
  graph.Finish();
  return graph;
}

TEST(EliminationOrder, CountsTheEdgesAndTheFillOfAnOrder) {
  NodeGraph path(5);
  for (int v = 0; v + 1 < 5; ++v) path.Join(v, v + 1);
  path.Join(1, 2);  // an element twice and one on itself join nothing more
  path.Join(3, 3);
  path.Finish();
  const NodeGraph star = Star(4);
  struct Case {
    const NodeGraph* graph;
    std::vector<int> order;
    size_t cap, entries;
  };
  const Case kCases[] = {
      {&path, {0, 1, 2, 3, 4}, 100, 4},
      {&path, {2, 0, 1, 3, 4}, 100, 5},      // the middle first joins its two neighbours
      {&star, {1, 2, 3, 4, 0}, 100, 4},      // the far ends first: no fill
      {&star, {0, 1, 2, 3, 4}, 100, 4 + 6},  // the centre first joins every leaf to each other
      {&star, {0, 1, 2, 3, 4}, 5, 6},        // counted only past the cap
      {&star, {1, 2, 3, 4}, 100, 0},         // the centre a node of given head
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(EliminationEntries(*c.graph, c.order, c.cap), c.entries) << c.order[0];
  }
}

TEST(EliminationOrder, ATreeInAnyLabellingMakesNoFillAndItsLastSetComesLast) {
  std::mt19937 random(7);
  for (int trial = 0; trial < 20; ++trial) {
    const int n = 50 + 40 * trial;
    std::vector<int> label(static_cast<size_t>(n));
    for (int v = 0; v < n; ++v) label[static_cast<size_t>(v)] = v;
    std::shuffle(label.begin(), label.end(), random);
    NodeGraph tree(n);
    for (int v = 1; v < n; ++v) {
      const int parent = std::uniform_int_distribution<int>(0, v - 1)(random);
      tree.Join(label[static_cast<size_t>(v)], label[static_cast<size_t>(parent)]);
    }
    tree.Finish();
    std::vector<bool> last(static_cast<size_t>(n), false);
    last[static_cast<size_t>(label[0])] = true;  // the root, as a supply
    const std::vector<int> order = FillReducingOrder(tree, last);
    ASSERT_EQ(order.size(), static_cast<size_t>(n));
    EXPECT_EQ(order.back(), label[0]) << trial;
    EXPECT_EQ(EliminationEntries(tree, order, SIZE_MAX), static_cast<size_t>(n - 1)) << trial;
    EXPECT_EQ(FillReducingOrder(tree, last), order) << trial;
  }
}

// --- whole calculations of one network in three numberings ----------------------------------

enum class Numbering { kFarEnds, kFromSupply, kAtRandom };
const char* NumberingName(Numbering numbering) {
  switch (numbering) {
    case Numbering::kFarEnds:
      return "from the far ends";
    case Numbering::kFromSupply:
      return "from the supply";
    case Numbering::kAtRandom:
      return "at random";
  }
  return "";
}

netgen::Options Numbered(netgen::Options options, Numbering numbering) {
  options.number_from_supply = numbering == Numbering::kFromSupply;
  options.number_at_random = numbering == Numbering::kAtRandom;
  return options;
}

struct Calculated {
  std::vector<int> numbers;  // the description's node numbers, in the order it describes them
  NodeOrder order = NodeOrder::kAsNumbered;
  std::string network_file;  // VORK.CAL as prepared
  std::string message;       // the calculation's last message
  int16_t status = 0;        // the hand-back status
  int lowest = 0;            // the sprinkler the stand-in finds the most demanding
  std::map<int, NodeResult> nodes;
  std::map<int, double> heads;      // total head of every node solved for, psi
  std::map<int, double> reference;  // the same by an independent solution, where asked
};

std::vector<int> DescribedNumbers(const netgen::Network& network) {
  std::vector<int> numbers;
  for (const netgen::Node& node : network.nodes) numbers.push_back(node.number);
  return numbers;
}

// Prepared by the stand-in as for an engineer, calculated, and read back as the stand-in reads
// it.
Calculated Calculate(const netgen::Options& options, bool solve_reference = false) {
  const netgen::Network network = netgen::Generate(options);
  testing::TempFolder folder;
  netgen::WriteProjectFolder(network, folder.path());
  const PreparedCalculation prepared =
      PrepareCalculation(WorkFolder(testing::DrivesOf(folder.path())));
  Calculated c;
  c.numbers = DescribedNumbers(network);
  c.order = prepared.rows.order;
  c.network_file = testing::ReadHostFile(folder.path() / "VORK.CAL");
  if (solve_reference) {
    Run loaded;
    testing::LoadPreparedNetwork(loaded, folder.path());
    for (const auto& [node, head] : testing::SolveReference(loaded).head) {
      c.reference[static_cast<int>(node)] = head;
    }
  }

  testing::RunFixture f;
  for (const auto& entry : fs::directory_iterator(folder.path())) {
    if (entry.is_regular_file())
      fs::copy_file(entry.path(), f.Path(entry.path().filename().string()));
  }
  f.InstallMenuProgram();
  f.Write("VORK.DEF", testing::ReadHostFile(folder.path() / "VORK.DEF"));
  RunProgram(f.run);
  c.message = f.run.console.MessageText;
  c.status = f.run.ReturnStatus;
  const std::string name = prepared.project.name;
  if (!f.Exists(name + ".OUT")) return c;
  ResultsFile results = ReadResultsFile(f.Read(name + ".OUT"), name + ".OUT");
  PutInNodeOrder(results);
  c.nodes = NodeResults(results, &prepared.project);
  c.lowest = FindLowestSprinkler(results).node;
  for (int16_t e = 1; e <= f.run.net.Values.RowCount; ++e) {
    const float* r = f.run.net.Elements.Row(e);
    c.heads[static_cast<int>(r[1])] = r[6];
  }
  return c;
}

TEST(NodeOrder, ThreeNumberingsOfOneNetworkGiveOnePressureAtEveryNode) {
  for (const Layout layout : {Layout::kTree, Layout::kGrid}) {
    netgen::Options options;
    options.layout = layout;
    options.nodes = 250;
    const Calculated far = Calculate(Numbered(options, Numbering::kFarEnds), true);
    ASSERT_FALSE(far.nodes.empty()) << far.message;
    for (const Numbering numbering :
         {Numbering::kFarEnds, Numbering::kFromSupply, Numbering::kAtRandom}) {
      const std::string what =
          testing::LayoutName(layout) + std::string(" numbered ") + NumberingName(numbering);
      const Calculated c = Calculate(Numbered(options, numbering));
      ASSERT_FALSE(c.nodes.empty()) << what << ": " << c.message;
      // A numbering from the supply or at random would make fill: the stand-in's own order.
      if (numbering != Numbering::kFarEnds) {
        EXPECT_EQ(c.order, NodeOrder::kLittleFill) << what;
      }
      ASSERT_EQ(c.numbers.size(), far.numbers.size());
      // Node by node of the description: against the far ends' numbering and the solution.
      double pressure = 0, head = 0;
      size_t solved = 0;
      for (size_t i = 0; i < c.numbers.size(); ++i) {
        const int own = c.numbers[i], far_ends = far.numbers[i];
        pressure = std::max(pressure, std::fabs(static_cast<double>(c.nodes.at(own).pressure) -
                                                far.nodes.at(far_ends).pressure));
        if (c.heads.count(own) == 0) continue;
        head = std::max(head, std::fabs(c.heads.at(own) - far.reference.at(far_ends)));
        ++solved;
      }
      EXPECT_EQ(solved, c.heads.size()) << what;
      EXPECT_LE(pressure, 0.01) << what;
      EXPECT_LE(head, 0.01) << what;
    }
  }
}

// The order is the description's: the estimates a calculation wrote back do not move it.
TEST(NodeOrder, OneDescriptionIsTakenInOneOrderOnEveryRun) {
  netgen::Options options;
  options.layout = Layout::kGrid;
  options.nodes = 300;
  options.number_at_random = true;
  options.pumps = 1;
  options.meters = 2;
  const netgen::Network network = netgen::Generate(options);
  testing::TempFolder folder;
  netgen::WriteProjectFolder(network, folder.path());
  const WorkFolder work(testing::DrivesOf(folder.path()));
  const auto rows_order = [&] {
    const PreparedCalculation prepared = PrepareCalculation(work);
    EXPECT_EQ(prepared.rows.order, NodeOrder::kLittleFill);
    std::vector<std::array<float, 3>> ends;  // element number, own node, far node
    for (const ElementRow& row : prepared.rows.rows) ends.push_back({row[0], row[1], row[2]});
    return ends;
  };
  const auto first = rows_order();
  // Estimates of another calculation, every one 5 psi higher.
  ProjectFileState state = ReadProjectState(work, ReadProject(work));
  for (auto& [node, estimate] : state.estimates) estimate += 5;
  const Project project = ReadProject(work);
  testing::WriteHostFile(folder.path() / ProjectFileName(project), ProjectFileText(project, state));
  EXPECT_EQ(rows_order(), first);
  EXPECT_EQ(rows_order(), first);
}

// The calculation takes the nodes in the stand-in's order but names them by the engineer's
// numbers: the hand-back names the design node (its finding passed over with Esc), and the
// sprinkler found more demanding than it is the same node of the description in every
// numbering.
TEST(NodeOrder, TheCalculationNamesTheEngineersNodes) {
  netgen::Options options;
  options.layout = Layout::kGrid;
  options.nodes = 300;
  options.design_node_mode = true;
  const auto place = [](const Calculated& c, int number) {
    return std::find(c.numbers.begin(), c.numbers.end(), number) - c.numbers.begin();
  };
  const Calculated far = Calculate(Numbered(options, Numbering::kFarEnds));
  for (const Numbering numbering :
       {Numbering::kFarEnds, Numbering::kFromSupply, Numbering::kAtRandom}) {
    const netgen::Network network = netgen::Generate(Numbered(options, numbering));
    const Calculated c = Calculate(Numbered(options, numbering));
    EXPECT_EQ(c.status, -network.design_node) << NumberingName(numbering);
    ASSERT_NE(c.lowest, 0) << NumberingName(numbering);
    EXPECT_NE(c.lowest, network.design_node) << NumberingName(numbering);
    EXPECT_EQ(place(c, c.lowest), place(far, far.lowest)) << NumberingName(numbering);
  }
}

}  // namespace
}  // namespace vork::menu
