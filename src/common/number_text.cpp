// Number text form: exact decimal digits of the stored single-precision value, rounded half up
// to 7 significant digits, shown in fixed form when it fits in 7 digit places, else with "E".
#include "common/number_text.h"

#include <cmath>
#include <cstdio>

#include "common/fault.h"

namespace vork {
namespace {

constexpr int kSignificantDigits = 7;

// Exact decimal digits of |value| (no leading zeros) and the power of ten of the first digit.
void ExactDigits(float value, std::string& digits, int& first_exponent) {
  // Every float is exactly representable in double, and glibc prints the exact expansion, so
  // 120 digits after the first carry every non-zero digit of any float.
  char buffer[200];
  std::snprintf(buffer, sizeof buffer, "%.120e", std::fabs(static_cast<double>(value)));
  std::string text(buffer);
  const auto e_pos = text.find('e');
  digits = text.substr(0, 1) + text.substr(2, e_pos - 2);
  first_exponent = std::stoi(text.substr(e_pos + 1));
}

}  // namespace

std::string NumberText(float value) {
  // A table never holds an inf or NaN; one reaching a file would be an overflow.
  if (!std::isfinite(value)) RaiseFault(kFaultOverflow);
  if (value == 0.0f) return " 0";
  const char sign = value < 0 ? '-' : ' ';
  std::string digits;
  int first_exponent = 0;
  ExactDigits(value, digits, first_exponent);

  // Half up on the exact expansion: the eighth digit decides.
  const bool round_up = digits[kSignificantDigits] >= '5';
  digits.resize(kSignificantDigits);
  if (round_up) {
    int i = kSignificantDigits - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i < 0) {
      digits.insert(digits.begin(), '1');
      digits.pop_back();
      ++first_exponent;
    } else {
      ++digits[i];
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  const int n = static_cast<int>(digits.size());
  const int e = first_exponent - (n - 1);  // value = D x 10^e
  std::string out(1, sign);
  if (std::abs(e) <= 7 && n + e <= 7) {
    if (n + e <= 0) {
      out += '.';
      out.append(static_cast<size_t>(-(n + e)), '0');
      out += digits;
    } else if (e >= 0) {
      out += digits;
      out.append(static_cast<size_t>(e), '0');
    } else {
      out += digits.substr(0, static_cast<size_t>(n + e));
      out += '.';
      out += digits.substr(static_cast<size_t>(n + e));
    }
    return out;
  }
  out += digits[0];
  if (n > 1) {
    out += '.';
    out += digits.substr(1);
  }
  const int exponent = n + e - 1;
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  out += buffer;
  return out;
}

std::string NumberText(int32_t value) {
  return (value < 0 ? "-" : " ") + std::to_string(value < 0 ? -static_cast<int64_t>(value) : value);
}

}  // namespace vork
