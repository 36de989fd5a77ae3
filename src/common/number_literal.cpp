// Numeric literals of the hand-off files. The value comes from std::from_chars, correctly
// rounded like the C library's conversion but without its copy into a terminated string and its
// locale; the two differ only in what they take (no leading '+', no D exponent) and at the ends
// of the range, where from_chars reports "out of range" for overflow and underflow alike and
// leaves its result unset. There the C library's own conversion gives the value, so an
// overflow still reads as an infinity and an underflow as the subnormal or zero it gives.
#include "common/number_literal.h"

#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>
#include <type_traits>

namespace vork {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsExponentLetter(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

// Literals up to this length are converted from a copy on the stack when their exponent letter
// must be changed; longer ones (never written by the menu program) take the plain path.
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

template <typename T>
T Convert(std::string_view literal) {
  std::string_view number = literal;
  if (!number.empty() && number.front() == '+') number.remove_prefix(1);
  // The exponent letter stands among the last few bytes, when there is one.
  std::size_t exponent = number.size();
  while (exponent > 0 && !IsExponentLetter(number[exponent - 1])) --exponent;
  char copy[kShortLiteral];
  if (exponent > 0 && (number[--exponent] == 'D' || number[exponent] == 'd')) {
    if (number.size() > sizeof copy) return PlainConversion<T>(literal);
    number.copy(copy, number.size());
    copy[exponent] = 'E';
    number = std::string_view(copy, number.size());
  }
  T value;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error != std::errc() || end != number.data() + number.size()) return PlainConversion<T>(literal);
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

}  // namespace vork
