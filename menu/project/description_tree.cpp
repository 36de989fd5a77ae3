// The description's tree: its nodes in an arena, tables kept in key order, and the tree of a
// table toml++ read.
#include "menu/project/description_tree.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace vork::menu {
namespace {

// The largest whole number a double holds exactly, which toml++ still converts to a double.
constexpr int64_t kLargestWholeDecimal = int64_t{1} << 53;

// The first entry whose key is not below `key`.
template <typename Entries>
auto KeyPlace(Entries& entries, std::string_view key) {
  return std::lower_bound(
      entries.begin(), entries.end(), key,
      [](const TreeEntry& entry, std::string_view k) { return entry.first < k; });
}

}  // namespace

std::optional<double> TreeNode::Number() const {
  if (kind_ == Kind::kDecimal) return decimal_;
  if (kind_ != Kind::kInteger) return std::nullopt;
  if (integer_ < -kLargestWholeDecimal || integer_ > kLargestWholeDecimal) return std::nullopt;
  return static_cast<double>(integer_);
}

std::optional<int64_t> TreeNode::Integer() const {
  if (kind_ != Kind::kInteger) return std::nullopt;
  return integer_;
}

std::optional<bool> TreeNode::Boolean() const {
  if (kind_ != Kind::kBoolean) return std::nullopt;
  return integer_ != 0;
}

std::optional<std::string_view> TreeNode::Text() const {
  if (kind_ != Kind::kText) return std::nullopt;
  return text_;
}

std::optional<TreeDate> TreeNode::Date() const {
  if (kind_ != Kind::kDate) return std::nullopt;
  return TreeDate{static_cast<int>(integer_ / 10000), static_cast<int>(integer_ / 100 % 100),
                  static_cast<int>(integer_ % 100)};
}

std::span<const TreeEntry> TreeNode::Entries() const {
  if (entries_ == nullptr) return {};
  return {entries_->data(), entries_->size()};
}

const TreeNode* TreeNode::Get(std::string_view key) const {
  if (kind_ != Kind::kTable) return nullptr;
  const Entries_& entries = *entries_;
  // A node's or a pipe's table holds a handful of keys: a look at each is quicker than halving.
  constexpr size_t kFewKeys = 8;
  if (entries.size() <= kFewKeys) {
    for (const TreeEntry& entry : entries) {
      if (entry.first == key) return entry.second;
    }
    return nullptr;
  }
  const auto at = KeyPlace(entries, key);
  return at != entries.end() && at->first == key ? at->second : nullptr;
}

DescriptionTree::DescriptionTree(size_t size_hint)
    // Some four times the text: a value is some 40 bytes, a line of the text some 15.
    : arena_(std::max<size_t>(4096, size_hint * 4)), root_(Table()) {}

DescriptionTree& DescriptionTree::Part(size_t size_hint) {
  return *parts_.emplace_back(std::make_unique<DescriptionTree>(size_hint));
}

TreeNode* DescriptionTree::New(TreeNode::Kind kind, int line) {
  void* place = arena_.allocate(sizeof(TreeNode), alignof(TreeNode));
  TreeNode* node = new (place) TreeNode(kind, line);
  if (kind == TreeNode::Kind::kTable || kind == TreeNode::Kind::kArray) {
    void* entries = arena_.allocate(sizeof(TreeNode::Entries_), alignof(TreeNode::Entries_));
    node->entries_ = new (entries) TreeNode::Entries_(&arena_);
    // Room for a node's or a pipe's keys at once.
    constexpr size_t kUsualKeys = 4;
    if (kind == TreeNode::Kind::kTable) node->entries_->reserve(kUsualKeys);
  }
  return node;
}

TreeNode* DescriptionTree::Text(std::string_view text, int line) {
  TreeNode* node = New(TreeNode::Kind::kText, line);
  node->text_ = text;
  return node;
}

TreeNode* DescriptionTree::Integer(int64_t value, int line) {
  TreeNode* node = New(TreeNode::Kind::kInteger, line);
  node->integer_ = value;
  return node;
}

TreeNode* DescriptionTree::Decimal(double value, int line) {
  TreeNode* node = New(TreeNode::Kind::kDecimal, line);
  node->decimal_ = value;
  return node;
}

TreeNode* DescriptionTree::Boolean(bool value, int line) {
  TreeNode* node = New(TreeNode::Kind::kBoolean, line);
  node->integer_ = value ? 1 : 0;
  return node;
}

TreeNode* DescriptionTree::Date(TreeDate date, int line) {
  TreeNode* node = New(TreeNode::Kind::kDate, line);
  node->integer_ = (int64_t{date.year} * 100 + date.month) * 100 + date.day;
  return node;
}

std::string_view DescriptionTree::Keep(std::string_view text) {
  if (text.empty()) return {};
  char* copy = static_cast<char*>(arena_.allocate(text.size(), 1));
  std::memcpy(copy, text.data(), text.size());
  return {copy, text.size()};
}

bool DescriptionTree::Insert(TreeNode& table, std::string_view key, const TreeNode* value) {
  auto& entries = *table.entries_;
  // A description's tables are written key after key, mostly in no order: the place is found
  // among a handful of keys.
  const auto at = KeyPlace(entries, key);
  if (at != entries.end() && at->first == key) return false;
  entries.insert(at, {key, value});
  return true;
}

TreeNode* DescriptionTree::Find(TreeNode& table, std::string_view key) {
  return const_cast<TreeNode*>(std::as_const(table).Get(key));
}

namespace {

const TreeNode* NodeOfToml(const toml::node& node, DescriptionTree& tree) {
  const int line = static_cast<int>(node.source().begin.line);
  switch (node.type()) {
    case toml::node_type::table: {
      TreeNode* table = tree.Table(line);
      for (const auto& [key, value] : *node.as_table()) {
        DescriptionTree::Insert(*table, tree.Keep(key.str()), NodeOfToml(value, tree));
      }
      return table;
    }
    case toml::node_type::array: {
      TreeNode* array = tree.Array(line);
      for (const toml::node& item : *node.as_array()) {
        DescriptionTree::Append(*array, NodeOfToml(item, tree));
      }
      return array;
    }
    case toml::node_type::string:
      return tree.Text(tree.Keep(*node.value_exact<std::string>()), line);
    case toml::node_type::integer:
      return tree.Integer(*node.value_exact<int64_t>(), line);
    case toml::node_type::floating_point:
      return tree.Decimal(*node.value_exact<double>(), line);
    case toml::node_type::boolean:
      return tree.Boolean(*node.value_exact<bool>(), line);
    case toml::node_type::date: {
      const toml::date date = *node.value_exact<toml::date>();
      return tree.Date({date.year, date.month, date.day}, line);
    }
    default:
      return tree.Other(line);
  }
}

}  // namespace

void TreeOfToml(const toml::table& table, DescriptionTree& tree) {
  TreeNode& root = tree.root();
  for (const auto& [key, value] : table) {
    DescriptionTree::Insert(root, tree.Keep(key.str()), NodeOfToml(value, tree));
  }
}

bool SameValues(const TreeNode& a, const TreeNode& b) {
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case TreeNode::Kind::kTable:
    case TreeNode::Kind::kArray: {
      const auto x = a.Entries(), y = b.Entries();
      return std::equal(x.begin(), x.end(), y.begin(), y.end(),
                        [](const TreeEntry& p, const TreeEntry& q) {
                          return p.first == q.first && SameValues(*p.second, *q.second);
                        });
    }
    case TreeNode::Kind::kText:
      return a.Text() == b.Text();
    case TreeNode::Kind::kInteger:
      return a.Integer() == b.Integer();
    case TreeNode::Kind::kDecimal: {
      const double x = *a.Number(), y = *b.Number();
      return x == y || (std::isnan(x) && std::isnan(y));
    }
    case TreeNode::Kind::kBoolean:
      return a.Boolean() == b.Boolean();
    case TreeNode::Kind::kDate:
      return a.Date() == b.Date();
    case TreeNode::Kind::kOther:
      return true;
  }
  return false;
}

}  // namespace vork::menu
