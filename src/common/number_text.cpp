// Number text form: the decimal digits of the stored single-precision value, rounded half up
// to 7 significant digits, shown in fixed form when it fits in 7 digit places, else with "E".
#include "common/number_text.h"

#include <charconv>
#include <cmath>

#include "common/fault.h"
#include "common/seven_digits.h"

namespace vork {
namespace {

constexpr int kSignificantDigits = 7;

// Seven rounded digits as text at `out`, which has room for 24 characters: trailing zeros
// removed, fixed form when the digits fit in seven places around the point, else the exponent
// form. Gives the end of the text.
char* Written(char* out, char sign, SevenDigits r) {
  char digits[kSignificantDigits + 1] = {};
  std::to_chars(digits, digits + kSignificantDigits, r.digits);
  int n = kSignificantDigits;
  while (n > 1 && digits[n - 1] == '0') --n;
  const int e = r.first_exponent - (n - 1);  // value = D x 10^e
  const auto copy = [&out](const char* from, int count) {
    for (int i = 0; i < count; ++i) *out++ = from[i];
  };
  const auto zeros = [&out](int count) {
    for (int i = 0; i < count; ++i) *out++ = '0';
  };
  *out++ = sign;
  if (std::abs(e) <= 7 && n + e <= 7) {
    if (n + e <= 0) {
      *out++ = '.';
      zeros(-(n + e));
      copy(digits, n);
    } else if (e >= 0) {
      copy(digits, n);
      zeros(e);
    } else {
      copy(digits, n + e);
      *out++ = '.';
      copy(digits + n + e, -e);
    }
    return out;
  }
  *out++ = digits[0];
  if (n > 1) {
    *out++ = '.';
    copy(digits + 1, n - 1);
  }
  const int exponent = n + e - 1;
  const int magnitude = std::abs(exponent);
  *out++ = 'E';
  *out++ = exponent < 0 ? '-' : '+';
  if (magnitude >= 100) *out++ = static_cast<char>('0' + magnitude / 100);
  *out++ = static_cast<char>('0' + magnitude / 10 % 10);
  *out++ = static_cast<char>('0' + magnitude % 10);
  return out;
}

// A table never holds an inf or NaN; one reaching a file would be an overflow.
void RequireFinite(float value) {
  if (!std::isfinite(value)) RaiseFault(kFaultOverflow);
}

char SignOf(float value) { return value < 0 ? '-' : ' '; }

}  // namespace

void AppendNumberText(std::string& out, float value) {
  RequireFinite(value);
  if (value == 0.0f) {
    out += " 0";
    return;
  }
  const std::optional<SevenDigits> by_integers = SevenDigitsByIntegers(value);
  char text[24];
  const char* end =
      Written(text, SignOf(value), by_integers ? *by_integers : SevenDigitsByExpansion(value));
  out.append(text, static_cast<size_t>(end - text));
}

std::string NumberText(float value) {
  std::string text;
  AppendNumberText(text, value);
  return text;
}

std::string NumberText(int32_t value) {
  return (value < 0 ? "-" : " ") + std::to_string(value < 0 ? -static_cast<int64_t>(value) : value);
}

}  // namespace vork
