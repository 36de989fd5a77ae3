// Reading the plain form of TOML, character by character, declining at the first thing outside
// it.
#include "menu/project/plain_toml.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <functional>
#include <future>
#include <string>
#include <utility>
#include <vector>

#include "menu/common/own_thread.h"

namespace vork::menu {
namespace {

bool IsBareKeyCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A run of digits from `at`, at least one; its end, or npos.
size_t Digits(std::string_view s, size_t at) {
  const size_t start = at;
  while (at < s.size() && IsDigit(s[at])) ++at;
  return at > start ? at : std::string_view::npos;
}

bool LeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// What toml++ takes at most: a number of so many characters, values nested so deep.
constexpr size_t kLongestNumber = 126;
constexpr int kDeepestNesting = 8;  // toml++ takes 256; a description nests two

class PlainReader {
 public:
  PlainReader(std::string_view text, DescriptionTree& tree) : text_(text), tree_(tree) {}

  // The arrays of tables the [[...]] headers made, in the root's entries.
  const std::vector<const TreeNode*>& arrays_of_tables() const { return arrays_of_tables_; }

  bool Read() {
    TreeNode& root = tree_.root();
    TreeNode* current = &root;
    while (at_ < text_.size()) {
      SkipBlanks();
      if (AtEnd()) break;
      const char c = text_[at_];
      if (c == '\r' || c == '\n' || c == '#') {
        if (!EndOfLine()) return false;
      } else if (c == '[') {
        current = Header(root);
        if (current == nullptr || !EndOfLine()) return false;
      } else {
        std::string_view key;
        const TreeNode* value = nullptr;
        if (!KeyAndEquals(key) || !Value(value) || !DescriptionTree::Insert(*current, key, value)) {
          return false;
        }
        if (!EndOfLine()) return false;
      }
    }
    return true;
  }

 private:
  bool AtEnd() const { return at_ >= text_.size(); }
  char Peek() const { return AtEnd() ? '\0' : text_[at_]; }
  void SkipBlanks() {
    while (!AtEnd() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
  }

  // Blanks, a comment of printable characters, and the line end (or the end of the text).
  bool EndOfLine() {
    SkipBlanks();
    if (Peek() == '#') {
      ++at_;
      while (!AtEnd() && text_[at_] != '\n' && text_[at_] != '\r') {
        if (!Printable(text_[at_])) return false;
        ++at_;
      }
    }
    if (AtEnd()) return true;
    if (text_[at_] == '\r') {
      if (at_ + 1 >= text_.size() || text_[at_ + 1] != '\n') return false;
      ++at_;
    }
    if (text_[at_] != '\n') return false;
    ++at_;
    return true;
  }
  static bool Printable(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 0x20 && u < 0x7F) || c == '\t';
  }

  bool BareKey(std::string_view& key) {
    const size_t start = at_;
    while (!AtEnd() && IsBareKeyCharacter(text_[at_])) ++at_;
    if (at_ == start) return false;
    key = text_.substr(start, at_ - start);
    return true;
  }
  bool KeyAndEquals(std::string_view& key) {
    if (!BareKey(key)) return false;
    SkipBlanks();
    if (Peek() != '=') return false;
    ++at_;
    SkipBlanks();
    return true;
  }

  // "[name]" or "[[name]]": the table the keys below go into.
  TreeNode* Header(TreeNode& root) {
    const bool array = at_ + 1 < text_.size() && text_[at_ + 1] == '[';
    at_ += array ? 2 : 1;
    SkipBlanks();
    std::string_view name;
    if (!BareKey(name)) return nullptr;
    SkipBlanks();
    if (Peek() != ']') return nullptr;
    ++at_;
    if (array) {
      if (Peek() != ']') return nullptr;
      ++at_;
      TreeNode* tables = DescriptionTree::Find(root, name);
      if (tables == nullptr) {
        tables = tree_.Array();
        DescriptionTree::Insert(root, name, tables);
        arrays_of_tables_.push_back(tables);
      } else if (std::find(arrays_of_tables_.begin(), arrays_of_tables_.end(), tables) ==
                 arrays_of_tables_.end()) {
        return nullptr;  // an array written as a value, or a [table], of the name
      }
      TreeNode* table = tree_.Table();
      DescriptionTree::Append(*tables, table);
      return table;
    }
    TreeNode* table = tree_.Table();
    return DescriptionTree::Insert(root, name, table) ? table : nullptr;
  }

  // One value, of the kind toml++ gives it.
  bool Value(const TreeNode*& value) {
    switch (Peek()) {
      case '"': {
        std::string_view text;
        if (!String(text)) return false;
        value = tree_.Text(text);
        return true;
      }
      case '{': {
        TreeNode* inline_table = tree_.Table();
        if (!Nested() || !InlineTable(*inline_table)) return false;
        --depth_;
        value = inline_table;
        return true;
      }
      case '[': {
        TreeNode* array = tree_.Array();
        if (!Nested() || !Array(*array)) return false;
        --depth_;
        value = array;
        return true;
      }
      default:
        return Scalar(value);
    }
  }

  bool Nested() { return ++depth_ <= kDeepestNesting; }

  bool String(std::string_view& text) {
    ++at_;                                             // the opening quote
    if (text_.substr(at_, 2) == "\"\"") return false;  // a multi-line string
    const size_t start = at_;
    while (!AtEnd() && text_[at_] != '"') {
      const char c = text_[at_];
      if (c == '\\' || !Printable(c)) return false;
      ++at_;
    }
    if (AtEnd()) return false;
    text = text_.substr(start, at_ - start);
    ++at_;  // the closing quote
    return true;
  }

  bool InlineTable(TreeNode& table) {
    ++at_;
    SkipBlanks();
    if (Peek() == '}') {
      ++at_;
      return true;
    }
    for (;;) {
      std::string_view key;
      const TreeNode* value = nullptr;
      if (!KeyAndEquals(key) || !Value(value) || !DescriptionTree::Insert(table, key, value)) {
        return false;
      }
      SkipBlanks();
      if (Peek() == '}') {
        ++at_;
        return true;
      }
      if (Peek() != ',') return false;
      ++at_;
      SkipBlanks();
    }
  }

  bool Array(TreeNode& array) {
    ++at_;
    for (;;) {
      SkipBlanks();
      if (Peek() == ']') {
        ++at_;
        return true;
      }
      const TreeNode* value = nullptr;
      if (!Value(value)) return false;
      DescriptionTree::Append(array, value);
      SkipBlanks();
      if (Peek() == ',') {
        ++at_;
      } else if (Peek() != ']') {
        return false;
      }
    }
  }

  // A whole number, a decimal, true or false, or a local date, up to the next delimiter.
  bool Scalar(const TreeNode*& value) {
    const size_t start = at_;
    while (!AtEnd()) {
      const char c = text_[at_];
      if (c == ' ' || c == '\t' || c == ',' || c == ']' || c == '}' || c == '#' || c == '\r' ||
          c == '\n') {
        break;
      }
      ++at_;
    }
    const std::string_view token = text_.substr(start, at_ - start);
    if (token.size() > kLongestNumber) return false;
    if (token == "true" || token == "false") {
      value = tree_.Boolean(token == "true");
      return true;
    }
    if (token.size() == 10 && token[4] == '-' && token[7] == '-') return Date(token, value);
    // [+-] (0 | [1-9][0-9]*) [. [0-9]+] [(e|E) [+-] [0-9]+]
    size_t i = token.empty() || (token[0] != '+' && token[0] != '-') ? 0 : 1;
    const size_t whole = i;
    i = Digits(token, i);
    if (i == std::string_view::npos || (token[whole] == '0' && i - whole > 1)) return false;
    bool decimal = false;
    if (i < token.size() && token[i] == '.') {
      i = Digits(token, i + 1);
      if (i == std::string_view::npos) return false;
      decimal = true;
    }
    if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
      ++i;
      if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
      i = Digits(token, i);
      if (i == std::string_view::npos) return false;
      decimal = true;
    }
    if (i != token.size()) return false;
    // from_chars takes no leading '+'.
    const char* first = token.data() + (token[0] == '+' ? 1 : 0);
    const char* last = token.data() + token.size();
    if (decimal) {
      double decimal = 0;
      const auto [end, error] = std::from_chars(first, last, decimal);
      if (error != std::errc() || end != last) return false;
      value = tree_.Decimal(decimal);
    } else {
      int64_t whole = 0;
      const auto [end, error] = std::from_chars(first, last, whole);
      if (error != std::errc() || end != last) return false;
      value = tree_.Integer(whole);
    }
    return true;
  }

  bool Date(std::string_view token, const TreeNode*& value) {
    for (const size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
      if (!IsDigit(token[i])) return false;
    }
    const auto number = [&](size_t at, size_t count) {
      int value = 0;
      for (size_t i = at; i < at + count; ++i) value = value * 10 + (token[i] - '0');
      return value;
    };
    const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1) return false;
    const int days = kDays[month - 1] + (month == 2 && LeapYear(year) ? 1 : 0);
    if (day > days) return false;
    value = tree_.Date({year, month, day});
    return true;
  }

  std::string_view text_;
  DescriptionTree& tree_;
  size_t at_ = 0;
  int depth_ = 0;  // of the inline tables and arrays being read
  std::vector<const TreeNode*> arrays_of_tables_;  // those the [[...]] headers made
};

// What a piece of the text read to: its tables in its own tree's root.
struct ReadPiece {
  bool read = false;
  std::vector<const TreeNode*> arrays_of_tables;
};

ReadPiece ReadPieceOf(std::string_view piece, DescriptionTree& tree) {
  PlainReader reader(piece, tree);
  ReadPiece read;
  read.read = reader.Read();
  read.arrays_of_tables = reader.arrays_of_tables();
  return read;
}

// Puts a piece's tables into the root of the text before it, as reading on would have put
// them: an array of tables joins the one of its name; false where the name stands there for
// anything else, or a [table]'s name is there already.
bool JoinPiece(TreeNode& root, std::vector<const TreeNode*>& arrays_of_tables,
               const TreeNode& piece_root, const ReadPiece& piece) {
  const auto is_array_of_tables = [](const std::vector<const TreeNode*>& arrays,
                                     const TreeNode* node) {
    return std::find(arrays.begin(), arrays.end(), node) != arrays.end();
  };
  for (const auto& [name, value] : piece_root.Entries()) {
    const bool array = is_array_of_tables(piece.arrays_of_tables, value);
    TreeNode* there = DescriptionTree::Find(root, name);
    if (there == nullptr) {
      DescriptionTree::Insert(root, name, value);
      if (array) arrays_of_tables.push_back(value);
      continue;
    }
    if (!array || !is_array_of_tables(arrays_of_tables, there)) return false;
    for (const auto& [unnamed, table] : value->Entries()) DescriptionTree::Append(*there, table);
  }
  return true;
}

}  // namespace

std::vector<size_t> PlainTomlPieces(std::string_view text) {
  std::vector<size_t> starts = {0};
  const size_t pieces =
      std::clamp<size_t>(text.size() / kPlainTomlPieceBytes, 1, kMostPlainTomlPieces);
  for (size_t p = 1; p < pieces; ++p) {
    const size_t header = text.find("\n[[", text.size() / pieces * p);
    if (header == std::string_view::npos) break;
    if (header + 1 > starts.back()) starts.push_back(header + 1);
  }
  return starts;
}

bool ReadPlainToml(std::string_view text, DescriptionTree& tree) {
  const std::vector<size_t> starts = PlainTomlPieces(text);
  if (starts.size() == 1) return PlainReader(text, tree).Read();
  // The pieces after the first are read on threads of their own, each into a tree of its own,
  // and joined in their order into the first's.
  const auto piece_text = [&](size_t p) {
    const size_t end = p + 1 < starts.size() ? starts[p + 1] : text.size();
    return text.substr(starts[p], end - starts[p]);
  };
  std::vector<DescriptionTree*> parts;
  std::vector<std::function<ReadPiece()>> reads;
  std::vector<std::future<ReadPiece>> read;
  for (size_t p = 1; p < starts.size(); ++p) {
    DescriptionTree* part = &tree.Part(piece_text(p).size());
    parts.push_back(part);
    reads.emplace_back([part, piece = piece_text(p)] { return ReadPieceOf(piece, *part); });
  }
  for (auto& make : reads) read.push_back(OnOwnThread(make));
  PlainReader first(piece_text(0), tree);
  bool whole = first.Read();
  std::vector<const TreeNode*> arrays_of_tables = first.arrays_of_tables();
  for (size_t p = 0; p < reads.size(); ++p) {
    const ReadPiece piece = MadeOrMake(read[p], reads[p]);
    whole =
        whole && piece.read && JoinPiece(tree.root(), arrays_of_tables, parts[p]->root(), piece);
  }
  return whole;
}

}  // namespace vork::menu
