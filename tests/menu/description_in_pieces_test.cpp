// A large description's node and pipe tables, converted in pieces side by side, give the very
// project the tables give read one after another, and a fault in any piece refuses the
// description with the words the text read table after table gives.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "menu/project/project_description.h"
#include "network_generator.h"

namespace vork::menu {
namespace {

// The same description outside the plain form (its title a literal string), which is read
// table after table.
std::string ReadTableAfterTable(std::string text) {
  const size_t title = text.find("title = \"");
  const size_t end = text.find('"', title + 9);
  text[title + 8] = '\'';
  text[end] = '\'';
  return text;
}

// Every field of the node and element lists, which the pieces make.
void ExpectSameNetwork(const Project& a, const Project& b, const std::string& what) {
  const auto node = [](const ProjectNode& n) {
    return std::tie(n.number, n.elevation, n.k_factor, n.outflow, n.unusual_k_factor, n.coverage,
                    n.open, n.placed, n.x, n.y);
  };
  const auto element = [](const ProjectElement& e) {
    return std::tie(e.kind, e.from, e.to, e.diameter, e.nominal, e.schedule, e.c_factor, e.length,
                    e.fittings_length, e.equivalent_length, e.type, e.calculation_length,
                    e.device);
  };
  ASSERT_EQ(a.nodes.size(), b.nodes.size()) << what;
  for (size_t i = 0; i < a.nodes.size(); ++i) {
    EXPECT_TRUE(node(a.nodes[i]) == node(b.nodes[i])) << what << ", node " << i;
  }
  ASSERT_EQ(a.elements.size(), b.elements.size()) << what;
  for (size_t i = 0; i < a.elements.size(); ++i) {
    const ProjectElement &x = a.elements[i], &y = b.elements[i];
    EXPECT_TRUE(element(x) == element(y)) << what << ", element " << i;
    ASSERT_EQ(x.fittings.size(), y.fittings.size()) << what << ", element " << i;
    for (size_t f = 0; f < x.fittings.size(); ++f) {
      EXPECT_TRUE(x.fittings[f].fitting == y.fittings[f].fitting &&
                  x.fittings[f].count == y.fittings[f].count)
          << what << ", element " << i;
    }
  }
  EXPECT_EQ(a.supplies.size(), b.supplies.size()) << what;
  EXPECT_EQ(a.pumps.size(), b.pumps.size()) << what;
  EXPECT_EQ(a.meters.size(), b.meters.size()) << what;
}

std::string Large(netgen::Layout layout, int nodes, int pumps, int meters, bool design) {
  netgen::Options options;
  options.layout = layout;
  options.nodes = nodes;
  options.pumps = pumps;
  options.meters = meters;
  options.design_node_mode = design;
  options.number_at_random = true;
  return netgen::ProjectDescription(netgen::Generate(options));
}

TEST(DescriptionInPieces, GivesTheProjectTheTablesGiveOneAfterAnother) {
  struct Case {
    const char* what;
    std::string text;
  };
  const Case kCases[] = {
      {"a tree of 10,000 nodes", Large(netgen::Layout::kTree, 10000, 0, 0, false)},
      {"a grid of 6,000 nodes with pumps and meters", Large(netgen::Layout::kGrid, 6000, 2, 3, true)},
  };
  for (const Case& c : kCases) {
    const DescriptionReading pieces = ReadDescription(c.text);
    ASSERT_FALSE(pieces.Refused()) << c.what << ": " << pieces.FaultLines().front();
    const DescriptionReading one_by_one = ReadDescription(ReadTableAfterTable(c.text));
    ASSERT_FALSE(one_by_one.Refused()) << c.what << ": " << one_by_one.FaultLines().front();
    ExpectSameNetwork(pieces.project, one_by_one.project, c.what);
  }
}

TEST(DescriptionInPieces, AFaultInALaterPieceRefusesTheDescription) {
  const std::string text = Large(netgen::Layout::kTree, 10000, 0, 0, false);
  struct Case {
    const char* what;
    std::string added;  // at the end of the text, in its last piece
    const char* told;
  };
  const Case kCases[] = {
      {"a node declared again", "[[node]]\nnumber = 2\nelevation = 0\n", "IS DECLARED TWICE"},
      {"a pipe to a node not declared", "[[pipe]]\nfrom = 2\nto = 30000\nnominal = 1\nlength = 10\n",
       "NODE 30000 IS NOT DECLARED"},
      {"a misspelt key", "[[node]]\nnumber = 30001\nelevaton = 0\n", "UNKNOWN KEY 'elevaton'"},
      {"a pipe without its length", "[[pipe]]\nfrom = 2\nto = 3\nnominal = 1\n", "LENGTH IS MISSING"},
  };
  for (const Case& c : kCases) {
    const DescriptionReading reading = ReadDescription(text + c.added);
    ASSERT_TRUE(reading.Refused()) << c.what;
    std::string lines;
    for (const std::string& line : reading.FaultLines()) lines += line + "\n";
    EXPECT_NE(lines.find(c.told), std::string::npos) << c.what << ": " << lines;
    // Said with its line, as the text read table after table says it.
    EXPECT_NE(lines.find("LINE "), std::string::npos) << c.what << ": " << lines;
  }
}

}  // namespace
}  // namespace vork::menu
