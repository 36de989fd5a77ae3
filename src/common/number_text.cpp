// Number text form: the decimal digits of the stored single-precision value, rounded half up
// to 7 significant digits, shown in fixed form when it fits in 7 digit places, else with "E".
#include "common/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "common/fault.h"
#include "common/seven_digits.h"

namespace vork {
namespace {

constexpr int kSignificantDigits = 7;

// Seven rounded digits as text: trailing zeros removed, fixed form when the digits fit in seven
// places around the point, else the exponent form.
std::string Written(char sign, SevenDigits r) {
  char digits[kSignificantDigits + 1];
  std::to_chars(digits, digits + kSignificantDigits, r.digits);
  int n = kSignificantDigits;
  while (n > 1 && digits[n - 1] == '0') --n;
  const std::string_view shown(digits, static_cast<size_t>(n));
  const int e = r.first_exponent - (n - 1);  // value = D x 10^e
  std::string out(1, sign);
  if (std::abs(e) <= 7 && n + e <= 7) {
    if (n + e <= 0) {
      out += '.';
      out.append(static_cast<size_t>(-(n + e)), '0');
      out += shown;
    } else if (e >= 0) {
      out += shown;
      out.append(static_cast<size_t>(e), '0');
    } else {
      out += shown.substr(0, static_cast<size_t>(n + e));
      out += '.';
      out += shown.substr(static_cast<size_t>(n + e));
    }
    return out;
  }
  out += shown[0];
  if (n > 1) {
    out += '.';
    out += shown.substr(1);
  }
  const int exponent = n + e - 1;
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  out += buffer;
  return out;
}

// A table never holds an inf or NaN; one reaching a file would be an overflow.
void RequireFinite(float value) {
  if (!std::isfinite(value)) RaiseFault(kFaultOverflow);
}

char SignOf(float value) { return value < 0 ? '-' : ' '; }

}  // namespace

std::string NumberText(float value) {
  RequireFinite(value);
  if (value == 0.0f) return " 0";
  const std::optional<SevenDigits> by_integers = SevenDigitsByIntegers(value);
  return Written(SignOf(value), by_integers ? *by_integers : SevenDigitsByExpansion(value));
}

std::string NumberText(int32_t value) {
  return (value < 0 ? "-" : " ") + std::to_string(value < 0 ? -static_cast<int64_t>(value) : value);
}

}  // namespace vork
