// The tree of tables, arrays and values a project description's TOML text reads to, as the
// description's checks walk it: made by the plain-TOML reader straight from the text, or from
// toml++'s table for every other text. Its nodes live in one arena that goes with the tree, so
// that a 10,000-node description costs a few large allocations rather than some hundred
// thousand small ones, and nothing to free node by node. A table's keys stand in the order
// toml++ keeps them (by their bytes), so that whatever walks a table meets its keys in the same
// order from either reader.
#pragma once

#include <toml++/toml.h>

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace vork::menu {

struct TreeDate {
  int year = 0, month = 0, day = 0;
  bool operator==(const TreeDate&) const = default;
};

class TreeNode;
// A table's key and its value; an array's items have no key.
using TreeEntry = std::pair<std::string_view, const TreeNode*>;

class TreeNode {
 public:
  // kOther: a value of a kind no description holds (a time, a date with its time).
  enum class Kind : uint8_t { kTable, kArray, kText, kInteger, kDecimal, kBoolean, kDate, kOther };

  Kind kind() const { return kind_; }
  // The line of the text the node stands on; 0 where the reader keeps no lines (the plain one).
  int line() const { return line_; }

  // A number: a decimal, or a whole number a double holds exactly (to 2^53 either side), as
  // toml++ converts one.
  std::optional<double> Number() const;
  std::optional<int64_t> Integer() const;  // whole numbers only
  std::optional<bool> Boolean() const;
  std::optional<std::string_view> Text() const;
  std::optional<TreeDate> Date() const;

  const TreeNode* AsTable() const { return kind_ == Kind::kTable ? this : nullptr; }
  const TreeNode* AsArray() const { return kind_ == Kind::kArray ? this : nullptr; }
  // A table's value under the key; none in another node.
  const TreeNode* Get(std::string_view key) const;
  bool Contains(std::string_view key) const { return Get(key) != nullptr; }
  // A table's keys in order, or an array's items (their keys empty).
  std::span<const TreeEntry> Entries() const;
  size_t size() const { return entries_ != nullptr ? entries_->size() : 0; }

 private:
  friend class DescriptionTree;
  using Entries_ = std::pmr::vector<TreeEntry>;
  TreeNode(Kind kind, int line) : kind_(kind), line_(line) {}

  // Some 40 bytes a node: a description holds some eight nodes a line of the plan.
  Kind kind_;
  int line_;
  union {
    int64_t integer_ = 0;  // a whole number, a boolean, or a date as yyyymmdd
    double decimal_;
  };
  std::string_view text_;
  Entries_* entries_ = nullptr;  // a table's or an array's, in the tree's arena
};

class DescriptionTree {
 public:
  // `size_hint`: the text's length, for the arena's first block.
  explicit DescriptionTree(size_t size_hint = 0);
  DescriptionTree(const DescriptionTree&) = delete;
  DescriptionTree& operator=(const DescriptionTree&) = delete;

  const TreeNode& root() const { return *root_; }
  TreeNode& root() { return *root_; }

  TreeNode* Table(int line = 0) { return New(TreeNode::Kind::kTable, line); }
  TreeNode* Array(int line = 0) { return New(TreeNode::Kind::kArray, line); }
  // Texts and keys are not copied: what they view outlives the tree (the description's text, or
  // a copy Keep made).
  TreeNode* Text(std::string_view text, int line = 0);
  TreeNode* Integer(int64_t value, int line = 0);
  TreeNode* Decimal(double value, int line = 0);
  TreeNode* Boolean(bool value, int line = 0);
  TreeNode* Date(TreeDate date, int line = 0);
  TreeNode* Other(int line = 0) { return New(TreeNode::Kind::kOther, line); }
  // A copy of the text in the tree's arena.
  std::string_view Keep(std::string_view text);

  // Puts the value in the table under the key, in the key's order; false (and nothing put) where
  // the table holds the key already.
  static bool Insert(TreeNode& table, std::string_view key, const TreeNode* value);
  static TreeNode* Find(TreeNode& table, std::string_view key);
  static void Append(TreeNode& array, const TreeNode* item) {
    array.entries_->push_back({{}, item});
  }

  // A tree of its own that goes with this one, for a piece of the text read apart (on a thread
  // of its own): what is read there may be joined into this tree.
  DescriptionTree& Part(size_t size_hint);

 private:
  TreeNode* New(TreeNode::Kind kind, int line);

  std::pmr::monotonic_buffer_resource arena_;
  TreeNode* root_;
  std::vector<std::unique_ptr<DescriptionTree>> parts_;
};

// The tree of a table toml++ read, with the line of every node.
void TreeOfToml(const toml::table& table, DescriptionTree& tree);

// Whether two trees hold the same tables, arrays and values (their lines aside).
bool SameValues(const TreeNode& a, const TreeNode& b);

}  // namespace vork::menu
