// The description's tree: values as toml++ gives them, keys in toml++'s order whichever order
// the text wrote them in, the lines of a tree made from toml++, and the comparison of two trees
// that the plain reader's tests rest on.
#include "menu/project/description_tree.h"

#include <gtest/gtest.h>

#include <string>

#include "menu/project/plain_toml.h"

namespace vork::menu {
namespace {

const TreeNode& TreeOf(DescriptionTree& tree, const std::string& text) {
  TreeOfToml(toml::parse(text), tree);
  return tree.root();
}

TEST(DescriptionTree, NumbersAsTomlConvertsThem) {
  struct Case {
    const char* text;
    std::optional<double> number;
    std::optional<int64_t> integer;
  };
  const Case kCases[] = {
      {"v = 12", 12.0, 12},
      {"v = -7.25", -7.25, std::nullopt},
      {"v = 9007199254740992", 9007199254740992.0, 9007199254740992},    // 2^53: exact
      {"v = 9007199254740993", std::nullopt, 9007199254740993},          // beyond it
      {"v = -9007199254740993", std::nullopt, -9007199254740993},
      {"v = true", std::nullopt, std::nullopt},
      {"v = \"12\"", std::nullopt, std::nullopt},
  };
  for (const Case& c : kCases) {
    const toml::table parsed = toml::parse(c.text);
    DescriptionTree tree;
    const TreeNode* v = TreeOf(tree, c.text).Get("v");
    ASSERT_NE(v, nullptr) << c.text;
    EXPECT_EQ(v->Number(), c.number) << c.text;
    EXPECT_EQ(v->Number(), parsed["v"].value<double>()) << c.text;
    EXPECT_EQ(v->Integer(), c.integer) << c.text;
    EXPECT_EQ(v->Integer(), parsed["v"].value_exact<int64_t>()) << c.text;
  }
}

TEST(DescriptionTree, KindsAndValues) {
  const std::string text =
      "t = \"TREE\"\nb = false\nd = 2026-11-03\nwhen = 07:30:00\n"
      "list = [1, \"x\"]\n[tab]\nk = 1\n";
  DescriptionTree tree;
  const TreeNode& root = TreeOf(tree, text);
  EXPECT_EQ(root.Get("t")->Text(), "TREE");
  EXPECT_EQ(root.Get("b")->Boolean(), false);
  EXPECT_EQ(root.Get("d")->Date(), (TreeDate{2026, 11, 3}));
  EXPECT_EQ(root.Get("when")->kind(), TreeNode::Kind::kOther);
  EXPECT_EQ(root.Get("t")->Boolean(), std::nullopt);
  EXPECT_EQ(root.Get("b")->Text(), std::nullopt);
  const TreeNode* list = root.Get("list")->AsArray();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ(list->Entries()[1].second->Text(), "x");
  EXPECT_EQ(list->Get("x"), nullptr);  // an array has no keys
  ASSERT_NE(root.Get("tab")->AsTable(), nullptr);
  EXPECT_EQ(root.Get("tab")->AsArray(), nullptr);
  EXPECT_EQ(root.Get("tab")->Get("k")->Integer(), 1);
  EXPECT_EQ(root.Get("missing"), nullptr);
}

// A pipe's fittings are taken in the order the table gives them, from either reader.
TEST(DescriptionTree, KeysStandInTomlsOrder) {
  const std::string text = "f = { tee = 1, elbow_90 = 2, gate_valve = 1, Z = 0, a-b = 3 }\n";
  DescriptionTree plain(text.size());
  ASSERT_TRUE(ReadPlainToml(text, plain));
  const toml::table parsed = toml::parse(text);
  std::vector<std::string> toml_order;
  for (const auto& [key, value] : *parsed["f"].as_table()) {
    toml_order.push_back(std::string(key.str()));
  }
  std::vector<std::string> plain_order;
  for (const auto& [key, value] : plain.root().Get("f")->Entries()) {
    plain_order.push_back(std::string(key));
  }
  EXPECT_EQ(plain_order, toml_order);
  EXPECT_EQ(plain_order, (std::vector<std::string>{"Z", "a-b", "elbow_90", "gate_valve", "tee"}));
}

TEST(DescriptionTree, InsertRefusesAKeyTwice) {
  DescriptionTree tree;
  EXPECT_TRUE(DescriptionTree::Insert(tree.root(), "k", tree.Integer(1)));
  EXPECT_FALSE(DescriptionTree::Insert(tree.root(), "k", tree.Integer(2)));
  EXPECT_EQ(tree.root().Get("k")->Integer(), 1);
}

TEST(DescriptionTree, TomlsTreeKnowsItsLines) {
  const std::string text = "# a comment\n[project]\nname = \"TREE\"\n\n[[node]]\nnumber = 3\n";
  DescriptionTree tree;
  const TreeNode& root = TreeOf(tree, text);
  EXPECT_EQ(root.Get("project")->line(), 2);
  EXPECT_EQ(root.Get("project")->Get("name")->line(), 3);
  const TreeNode* node = root.Get("node")->Entries()[0].second;
  EXPECT_EQ(node->line(), 5);
  EXPECT_EQ(node->Get("number")->line(), 6);
}

TEST(DescriptionTree, SameValuesTellsTreesApart) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case kCases[] = {
      {"[t]\nk = 1\nm = \"x\"\n", "[t]\nm = \"x\"\nk = 1\n", true},  // the order written aside
      {"k = 1", "k = 2", false},
      {"k = 1", "k = 1.0", false},  // a whole number and a decimal
      {"k = 1", "j = 1", false},
      {"k = 1", "k = 1\nj = 2", false},
      {"k = \"a\"", "k = \"b\"", false},
      {"k = true", "k = false", false},
      {"k = 2026-11-03", "k = 2026-11-04", false},
      {"k = [1, 2]", "k = [2, 1]", false},
      {"k = [1, 2]", "k = [1]", false},
      {"k = { a = 1 }", "k = { a = 1, b = 1 }", false},
      {"k = { a = 1 }", "[k]\na = 1\n", true},  // inline or not, one table
  };
  for (const Case& c : kCases) {
    DescriptionTree a, b;
    EXPECT_EQ(SameValues(TreeOf(a, c.a), TreeOf(b, c.b)), c.same) << c.a << " | " << c.b;
  }
}

}  // namespace
}  // namespace vork::menu
