// Reading the plain form of TOML, character by character, declining at the first thing outside
// it.
#include "menu/project/plain_toml.h"

#include <charconv>
#include <cstdint>
#include <set>
#include <string>
#include <utility>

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
  explicit PlainReader(std::string_view text) : text_(text) {}

  bool Read(toml::table& root) {
    toml::table* current = &root;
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
        std::string key;
        if (!KeyAndEquals(key) || current->contains(key)) return false;
        if (!Value([&](auto&& value) {
              current->insert(key, std::forward<decltype(value)>(value));
            })) {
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

  bool BareKey(std::string& key) {
    const size_t start = at_;
    while (!AtEnd() && IsBareKeyCharacter(text_[at_])) ++at_;
    if (at_ == start) return false;
    key.assign(text_.substr(start, at_ - start));
    return true;
  }
  bool KeyAndEquals(std::string& key) {
    if (!BareKey(key)) return false;
    SkipBlanks();
    if (Peek() != '=') return false;
    ++at_;
    SkipBlanks();
    return true;
  }

  // "[name]" or "[[name]]": the table the keys below go into.
  toml::table* Header(toml::table& root) {
    const bool array = at_ + 1 < text_.size() && text_[at_ + 1] == '[';
    at_ += array ? 2 : 1;
    SkipBlanks();
    std::string name;
    if (!BareKey(name)) return nullptr;
    SkipBlanks();
    if (Peek() != ']') return nullptr;
    ++at_;
    if (array) {
      if (Peek() != ']') return nullptr;
      ++at_;
      toml::node* existing = root.get(name);
      if (existing == nullptr) {
        root.insert(name, toml::array{});
        arrays_of_tables_.insert(name);
        existing = root.get(name);
      } else if (arrays_of_tables_.count(name) == 0) {
        return nullptr;
      }
      toml::array& tables = *existing->as_array();
      tables.push_back(toml::table{});
      return tables.back().as_table();
    }
    if (root.contains(name)) return nullptr;
    root.insert(name, toml::table{});
    return root.get(name)->as_table();
  }

  // One value, handed to `put` as the type toml++ gives it.
  template <typename Put>
  bool Value(Put&& put) {
    switch (Peek()) {
      case '"': {
        std::string text;
        if (!String(text)) return false;
        put(std::move(text));
        return true;
      }
      case '{': {
        toml::table inline_table;
        if (!Nested() || !InlineTable(inline_table)) return false;
        --depth_;
        inline_table.is_inline(true);
        put(std::move(inline_table));
        return true;
      }
      case '[': {
        toml::array array;
        if (!Nested() || !Array(array)) return false;
        --depth_;
        put(std::move(array));
        return true;
      }
      default:
        return Scalar(put);
    }
  }

  bool Nested() { return ++depth_ <= kDeepestNesting; }

  bool String(std::string& text) {
    ++at_;                                             // the opening quote
    if (text_.substr(at_, 2) == "\"\"") return false;  // a multi-line string
    const size_t start = at_;
    while (!AtEnd() && text_[at_] != '"') {
      const char c = text_[at_];
      if (c == '\\' || !Printable(c)) return false;
      ++at_;
    }
    if (AtEnd()) return false;
    text.assign(text_.substr(start, at_ - start));
    ++at_;  // the closing quote
    return true;
  }

  bool InlineTable(toml::table& table) {
    ++at_;
    SkipBlanks();
    if (Peek() == '}') {
      ++at_;
      return true;
    }
    for (;;) {
      std::string key;
      if (!KeyAndEquals(key) || table.contains(key)) return false;
      if (!Value([&](auto&& value) { table.insert(key, std::forward<decltype(value)>(value)); })) {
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

  bool Array(toml::array& array) {
    ++at_;
    for (;;) {
      SkipBlanks();
      if (Peek() == ']') {
        ++at_;
        return true;
      }
      if (!Value([&](auto&& value) { array.push_back(std::forward<decltype(value)>(value)); })) {
        return false;
      }
      SkipBlanks();
      if (Peek() == ',') {
        ++at_;
      } else if (Peek() != ']') {
        return false;
      }
    }
  }

  // A whole number, a decimal, true or false, or a local date, up to the next delimiter.
  template <typename Put>
  bool Scalar(Put&& put) {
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
      put(token == "true");
      return true;
    }
    if (token.size() == 10 && token[4] == '-' && token[7] == '-') return Date(token, put);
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
      double value = 0;
      const auto [end, error] = std::from_chars(first, last, value);
      if (error != std::errc() || end != last) return false;
      put(value);
    } else {
      int64_t value = 0;
      const auto [end, error] = std::from_chars(first, last, value);
      if (error != std::errc() || end != last) return false;
      put(value);
    }
    return true;
  }

  template <typename Put>
  bool Date(std::string_view token, Put&& put) {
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
    put(toml::date{year, month, day});
    return true;
  }

  std::string_view text_;
  size_t at_ = 0;
  int depth_ = 0;                           // of the inline tables and arrays being read
  std::set<std::string> arrays_of_tables_;  // the names of the [[...]] headers
};

}  // namespace

std::optional<toml::table> ReadPlainToml(std::string_view text) {
  toml::table root;
  if (!PlainReader(text).Read(root)) return std::nullopt;
  return root;
}

}  // namespace vork::menu
