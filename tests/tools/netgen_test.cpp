// The network generator: every layout, mode and device choice gives a project the menu program
// takes, with the node count asked for, rows the calculation loads whole (past element 998,
// whose successor would number 999, the end marker) in the order its iteration relies on; the
// same seed gives the same project.
#include "network_generator.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "menu/handoff/calculation_rows.h"
#include "menu/handoff/calculation_setup.h"
#include "menu/handoff/handoff_files.h"
#include "menu/network_file_readback.h"
#include "menu/project/project_description.h"
#include "menu/handoff/start_estimates.h"

namespace vork::netgen {
namespace {

struct Case {
  Layout layout;
  int nodes;
  bool design;
  int pumps, meters;
};

const Case kCases[] = {
    {Layout::kTree, 10, false, 0, 0},    {Layout::kGrid, 10, true, 0, 0},
    {Layout::kLoop, 10, false, 0, 0},    {Layout::kTree, 150, true, 0, 2},
    {Layout::kGrid, 150, false, 2, 1},   {Layout::kLoop, 150, false, 5, 5},
    {Layout::kTree, 1050, false, 1, 1},  {Layout::kGrid, 1050, true, 0, 0},
    {Layout::kLoop, 1050, true, 0, 3},
};

TEST(NetworkGenerator, EveryLayoutGivesAProjectTheCalculationLoadsWhole) {
  for (const Case& c : kCases) {
    Options o;
    o.layout = c.layout;
    o.nodes = c.nodes;
    o.design_node_mode = c.design;
    o.pumps = c.pumps;
    o.meters = c.meters;
    o.seed = static_cast<uint32_t>(c.nodes + c.pumps);
    const std::string where = ProjectDescription(Generate(o)).substr(0, 60);
    const menu::Project project = menu::ReadProjectDescription(ProjectDescription(Generate(o)));
    EXPECT_EQ(static_cast<int>(project.nodes.size()), c.nodes) << where;
    EXPECT_EQ(project.pumps.size(), static_cast<size_t>(c.pumps)) << where;
    EXPECT_EQ(project.meters.size(), static_cast<size_t>(c.meters)) << where;

    menu::ProjectFileState state;
    const menu::CalculationSetup setup = menu::SetUpCalculation(project, state);
    EXPECT_EQ(setup.kind == menu::CalcKind::kDesignNode, c.design) << where;
    menu::AddMissingEstimates(project, setup, state.estimates);
    const menu::CalculationRows rows = menu::BuildCalculationRows(project, setup, state.estimates, 0);
    const menu::testing::LoadedNetwork loaded =
        menu::testing::ReadNetworkFile(menu::NetworkFileText(project, rows), rows.element_count);
    ASSERT_EQ(loaded.rows.size(), rows.rows.size()) << where;
    std::set<float> boundary;
    if (c.design) {
      boundary.insert(static_cast<float>(setup.design_node));
    } else {
      for (const menu::Supply& s : project.supplies) boundary.insert(static_cast<float>(s.node));
    }
    EXPECT_EQ(menu::testing::FirstBrokenProperty(loaded, boundary, c.design,
                                                 static_cast<float>(project.supplies[0].node)),
              "")
        << where;
    // Sprinklers open only in the design area, and some of them.
    int open = 0;
    for (const menu::ProjectNode& n : project.nodes) open += n.k_factor != 0;
    EXPECT_GE(open, 1) << where;
    EXPECT_LE(open, 25 + c.nodes / 400) << where;  // and the most remote of every other system
  }
}

TEST(NetworkGenerator, TheSeedDecides) {
  Options o;
  o.layout = Layout::kGrid;
  o.nodes = 500;
  const std::string first = ProjectDescription(Generate(o));
  EXPECT_EQ(ProjectDescription(Generate(o)), first);
  o.seed = 2;
  EXPECT_NE(ProjectDescription(Generate(o)), first);
}

TEST(NetworkGenerator, TheLargestNetworksStayWithinTheCalculationsLimits) {
  for (Layout layout : {Layout::kTree, Layout::kLoop}) {
    Options o;
    o.layout = layout;
    o.nodes = 16000;
    const Network net = Generate(o);
    EXPECT_EQ(net.nodes.size(), 16000u);
    EXPECT_LE(net.elements.size(), 16382u);
    for (const Node& n : net.nodes) {
      ASSERT_NE(n.number, 10000);
      ASSERT_LE(n.number, 32767);
    }
  }
  Options grid;
  grid.layout = Layout::kGrid;
  grid.nodes = 16000;  // its loops add more elements than the rows can hold
  EXPECT_THROW(Generate(grid), std::invalid_argument);
  grid.nodes = 14000;
  EXPECT_LE(Generate(grid).elements.size(), 16382u);
  Options few;
  few.nodes = 9;
  EXPECT_THROW(Generate(few), std::invalid_argument);
}

}  // namespace
}  // namespace vork::netgen
