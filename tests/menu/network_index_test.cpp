// The menu program's node and element index gives what a search of the project's lists gives,
// on generated networks and on lists the description never lets through.
#include "menu/project/network_index.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "network_generator.h"
#include "menu/project/project_description.h"

namespace vork::menu {
namespace {

// Every number of the node list and of the element ends, and numbers that are in neither.
void ExpectSameAsTheSearch(const Project& project, const std::string& what) {
  std::set<int> numbers = {0, -1, 40000, 32766, 32768, 65536};
  for (const ProjectNode& node : project.nodes) numbers.insert(node.number);
  for (const ProjectElement& element : project.elements) {
    numbers.insert(element.from);
    numbers.insert(element.to);
  }
  const NetworkIndex index(project);
  for (const int number : numbers) {
    EXPECT_EQ(index.FindNode(number), project.FindNode(number)) << what << ", node " << number;
    const std::span<const int> at = index.ElementsAt(number);
    EXPECT_EQ(std::vector<int>(at.begin(), at.end()), project.ElementsAt(number))
        << what << ", node " << number;
  }
}

Project Listed(const std::vector<int>& nodes, const std::vector<std::pair<int, int>>& ends) {
  Project project;
  for (const int number : nodes) project.nodes.push_back({number, static_cast<float>(number)});
  for (const auto& [from, to] : ends) {
    ProjectElement pipe;
    pipe.from = from;
    pipe.to = to;
    project.elements.push_back(pipe);
  }
  return project;
}

TEST(NetworkIndex, AnswersAsTheSearchOnGeneratedNetworks) {
  struct Case {
    netgen::Layout layout;
    int nodes, pumps, meters;
    bool design_node, number_from_supply;
  };
  const Case kCases[] = {{netgen::Layout::kTree, 300, 0, 0, false, false},
                         {netgen::Layout::kTree, 400, 2, 3, true, true},
                         {netgen::Layout::kGrid, 500, 1, 2, false, false},
                         {netgen::Layout::kLoop, 350, 0, 1, true, false}};
  for (const Case& c : kCases) {
    netgen::Options options;
    options.layout = c.layout;
    options.nodes = c.nodes;
    options.pumps = c.pumps;
    options.meters = c.meters;
    options.design_node_mode = c.design_node;
    options.number_from_supply = c.number_from_supply;
    const Project project =
        ReadProjectDescription(netgen::ProjectDescription(netgen::Generate(options)));
    ExpectSameAsTheSearch(project, "layout " + std::to_string(static_cast<int>(c.layout)) + ", " +
                                       std::to_string(c.nodes) + " nodes");
  }
}

// Lists made by hand, not read from a description: the index keeps the search's answers where
// the description would have refused them.
TEST(NetworkIndex, AnswersAsTheSearchOnListsTheDescriptionRefuses) {
  struct Case {
    const char* what;
    std::vector<int> nodes;
    std::vector<std::pair<int, int>> ends;
  };
  const Case kCases[] = {
      // A node at the far end of one element and the near end of the next, numbered apart from
      // the node list's order: its elements stand in description order, whichever end.
      {"ends in every order", {7, 3, 5, 1}, {{5, 7}, {3, 5}, {5, 1}, {1, 3}, {7, 3}, {1, 5}}},
      {"a number declared twice: the first node", {4, 2, 4, 9}, {{4, 2}, {2, 9}, {9, 4}}},
      {"an element with both ends at one node: once", {1, 2}, {{1, 2}, {2, 2}, {2, 1}}},
      {"an end that is no node", {1, 2}, {{1, 2}, {2, 8}, {8, 1}}},
      {"no elements", {1, 2, 3}, {}},
      {"no nodes", {}, {{1, 2}}},
      // Numbers beyond a description's, each side of the highest a description may give, and
      // below 0: found as any other.
      {"numbers beyond a description's",
       {32767, 32768, -4, 70000, 0, 12},
       {{32767, 32768}, {-4, 70000}, {70000, 32767}, {0, -4}, {12, 40001}, {40001, 32768}}},
      {"only numbers beyond a description's", {50000, -1}, {{50000, -1}, {-1, -2}}},
  };
  for (const Case& c : kCases) ExpectSameAsTheSearch(Listed(c.nodes, c.ends), c.what);
}

}  // namespace
}  // namespace vork::menu
