// Numeric literals of the hand-off files. A short literal without exponent (most of what the
// menu program writes) is one exact division; any other's value comes from std::from_chars,
// correctly rounded like the C library's conversion but without its copy into a terminated
// string and its locale. The two differ only in what they take (no leading '+', no D exponent)
// and at the ends of the range, where from_chars reports "out of range" for overflow and
// underflow alike and leaves its result unset: there the C library's own conversion gives the
// value, so an overflow still reads as an infinity and an underflow as the subnormal or zero
// it gives.
#include "common/number_literal.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <system_error>
#include <type_traits>

namespace vork {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsExponentLetter(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

// Literals up to this length are converted from a copy on the stack when their exponent letter
// must be changed; longer ones take the plain path.
constexpr std::size_t kShortLiteral = 64;

template <typename T>
T PlainConversion(std::string_view literal) {
  std::string text(literal);
  for (char& c : text) {
    if (c == 'D' || c == 'd') c = 'E';
  }
  if constexpr (std::is_same_v<T, float>) {
    return std::strtof(text.c_str(), nullptr);
  } else {
    return std::strtod(text.c_str(), nullptr);
  }
}

// Digits a literal without exponent may have for the quick form, so that they make a whole
// number exact in T: 7 for float (below 2^24), 15 for double (below 2^53).
template <typename T>
constexpr int kQuickDigits = std::is_same_v<T, float> ? 7 : 15;

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// Digits with a point and no exponent, few enough that the whole number of them and the power
// of ten they are divided by are both exact in T: one division rounds the quotient once,
// correctly, as the full conversion does. Answers whether the token from its sign on is such
// digits and points alone and, if so, their value; `i` is where the scan stopped (an exponent
// letter, another byte, or the digit past the quick form's), `digits` and `points` what it met.
template <typename T>
bool QuickForm(std::string_view literal, T& value, std::size_t& i, int& digits, int& points) {
  const std::size_t size = literal.size();
  const bool negative = size > 0 && literal[0] == '-';
  i = size > 0 && (negative || literal[0] == '+') ? 1 : 0;
  uint64_t whole = 0;
  int fraction_digits = 0;
  digits = points = 0;
  for (; i < size; ++i) {
    const char c = literal[i];
    if (IsDigit(c)) {
      whole = whole * 10 + static_cast<uint64_t>(c - '0');
      ++digits;
      fraction_digits += points > 0;
    } else if (c == '.') {
      ++points;
    } else {
      break;
    }
    if (digits > kQuickDigits<T>) break;  // too long: the full conversion reads it
  }
  if (i != size) return false;
  const T quotient = static_cast<T>(whole) / static_cast<T>(kPowersOfTen[fraction_digits]);
  value = negative ? -quotient : quotient;
  return true;
}

template <typename T>
T Convert(std::string_view literal) {
  const std::size_t size = literal.size();
  const std::size_t start = literal[0] == '+' ? 1 : 0;  // from_chars takes a '-' but no '+'
  std::size_t i;
  int digits, points;
  T quick;
  if (QuickForm(literal, quick, i, digits, points)) return quick;
  while (i < size && !IsExponentLetter(literal[i])) ++i;
  std::string_view number = literal.substr(start);
  char copy[kShortLiteral];
  if (i < size && (literal[i] == 'D' || literal[i] == 'd')) {
    if (number.size() > sizeof copy) return PlainConversion<T>(literal);
    number.copy(copy, number.size());
    copy[i - start] = 'E';
    number = std::string_view(copy, number.size());
  }
  T value;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error != std::errc() || end != number.data() + number.size())
    return PlainConversion<T>(literal);
  return value;
}

}  // namespace

bool IsNumberLiteral(std::string_view token) {
  std::size_t i = 0;
  const std::size_t size = token.size();
  if (i < size && (token[i] == '+' || token[i] == '-')) ++i;
  bool digits = false;
  while (i < size && IsDigit(token[i])) ++i, digits = true;
  if (i < size && token[i] == '.') {
    ++i;
    while (i < size && IsDigit(token[i])) ++i, digits = true;
  }
  if (!digits) return false;
  if (i < size && IsExponentLetter(token[i])) {
    ++i;
    if (i < size && (token[i] == '+' || token[i] == '-')) ++i;
    bool exponent_digits = false;
    while (i < size && IsDigit(token[i])) ++i, exponent_digits = true;
    if (!exponent_digits) return false;
  }
  return i == size;
}

float LiteralToFloat(std::string_view literal) { return Convert<float>(literal); }

double LiteralToDouble(std::string_view literal) { return Convert<double>(literal); }

namespace {

template <typename T>
bool ReadLiteral(std::string_view token, T& value) {
  std::size_t stop;
  int digits, points;
  // The short form with at least one digit and at most one point is a literal, read at once.
  if (QuickForm(token, value, stop, digits, points) && digits > 0 && points <= 1) return true;
  if (!IsNumberLiteral(token)) return false;
  value = Convert<T>(token);
  return true;
}

}  // namespace

bool ReadFloatLiteral(std::string_view token, float& value) { return ReadLiteral(token, value); }

bool ReadDoubleLiteral(std::string_view token, double& value) { return ReadLiteral(token, value); }

}  // namespace vork
