// The seven-digit rounding of the number text form, by whole numbers and by the expansion.
#include "common/seven_digits.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vork {
namespace {

constexpr int kSignificantDigits = 7;
constexpr uint32_t kLowestSeven = 1000000;   // 10^6: the smallest seven-digit number
constexpr uint32_t kBeyondSeven = 10000000;  // 10^7

__extension__ typedef unsigned __int128 Wide;
constexpr int kWideBits = 128;

void CarryPastTheFirstDigit(SevenDigits& r) {
  if (r.digits == kBeyondSeven) {
    r.digits = kLowestSeven;
    ++r.first_exponent;
  }
}

constexpr int kLargestPower = 38;  // 10^38 is below 2^128
constexpr std::array<Wide, kLargestPower + 1> kPowersOfTen = [] {
  std::array<Wide, kLargestPower + 1> powers{};
  powers[0] = 1;
  for (int i = 1; i <= kLargestPower; ++i)
    powers[static_cast<size_t>(i)] = powers[static_cast<size_t>(i - 1)] * 10;
  return powers;
}();

Wide PowerOfTen(int n) { return kPowersOfTen[static_cast<size_t>(n)]; }

// The whole part and the remainder of numerator / divisor, in 64 bits where both fit.
void Divide(Wide numerator, Wide divisor, Wide& whole, Wide& remainder) {
  constexpr Wide kNarrow = Wide{1} << 64;
  if (numerator < kNarrow && divisor < kNarrow) {
    const uint64_t n = static_cast<uint64_t>(numerator), d = static_cast<uint64_t>(divisor);
    whole = n / d;
    remainder = n % d;
    return;
  }
  whole = numerator / divisor;
  remainder = numerator - whole * divisor;
}

// Bits of 10^n.
constexpr std::array<int, kLargestPower + 1> kBitsOfPowersOfTen = [] {
  std::array<int, kLargestPower + 1> bits{};
  for (size_t i = 0; i < bits.size(); ++i) {
    for (Wide p = kPowersOfTen[i]; p != 0; p >>= 1) ++bits[i];
  }
  return bits;
}();
static_assert(kBitsOfPowersOfTen[1] == 4 && kBitsOfPowersOfTen[38] == 127);

// Beyond the table 10^n is wider than the whole numbers can hold.
int BitsOfPowerOfTen(int n) {
  return n <= kLargestPower ? kBitsOfPowersOfTen[static_cast<size_t>(n)] : kWideBits + 1;
}

using seven_digits_detail::FloorLog10Of2Power;

// The general case in 128 bits.
std::optional<SevenDigits> ByWideIntegers(uint64_t m, int k) {
  // The power of ten of the first digit from the power of two: |value| lies in
  // [2^(k+23), 2^(k+24)), so this is the right one or one too low.
  int first_exponent = FloorLog10Of2Power(k + 23);
  // The digit count corrects an estimate that missed.
  for (int attempt = 0; attempt < 4; ++attempt) {
    const int up = std::max(0, kSignificantDigits - 1 - first_exponent);
    const int down = std::max(0, first_exponent - (kSignificantDigits - 1));
    const int left = std::max(k, 0), right = std::max(-k, 0);
    // The numerator must fit, and twice the remainder, below twice the divisor.
    if (24 + left + (up == 0 ? 0 : BitsOfPowerOfTen(up)) > kWideBits ||
        right + BitsOfPowerOfTen(down) > kWideBits - 1) {
      // Too wide for an estimate one too low, perhaps: the next power of ten may fit.
      ++first_exponent;
      continue;
    }
    const Wide numerator = (static_cast<Wide>(m) << left) * PowerOfTen(up);
    const Wide divisor = PowerOfTen(down) << right;
    Wide whole = 0, remainder = 0;
    Divide(numerator, divisor, whole, remainder);
    if (whole >= kBeyondSeven) {
      ++first_exponent;
      continue;
    }
    if (whole < kLowestSeven) {
      --first_exponent;
      continue;
    }
    SevenDigits r{static_cast<uint32_t>(whole) + (2 * remainder >= divisor ? 1u : 0u),
                  first_exponent};
    CarryPastTheFirstDigit(r);
    return r;
  }
  return std::nullopt;
}

}  // namespace

// Exact decimal digits of |value| from its full expansion: every float is exactly
// representable in double, and the C library prints the exact expansion, so 120 digits after
// the first carry every non-zero digit of any float.
SevenDigits SevenDigitsByExpansion(float value) {
  char buffer[200];
  std::snprintf(buffer, sizeof buffer, "%.120e", std::fabs(static_cast<double>(value)));
  SevenDigits r;
  r.digits = static_cast<uint32_t>(buffer[0] - '0');
  for (int i = 2; i < kSignificantDigits + 1; ++i) {
    r.digits = r.digits * 10 + static_cast<uint32_t>(buffer[i] - '0');
  }
  const char* e = buffer;
  while (*e != 'e') ++e;
  r.first_exponent = std::atoi(e + 1);
  // Half up on the exact expansion: the eighth digit decides.
  if (buffer[kSignificantDigits + 1] >= '5') ++r.digits;
  CarryPastTheFirstDigit(r);
  return r;
}

// The same rounding by whole numbers: |value| = m x 2^k exactly, and with E the power of ten
// of the first digit, D = m x 2^k x 10^(6 - E) split into its whole part and the remainder
// over the divisor; the remainder at or above half the divisor rounds up.
std::optional<SevenDigits> SevenDigitsByIntegers(float value) {
  // |value| = m x 2^k, m below 2^24, from the float's fields.
  const uint32_t bits = std::bit_cast<uint32_t>(value);
  const int biased = static_cast<int>(bits >> 23 & 0xff);
  if (biased == 0) return std::nullopt;  // subnormal: left to the expansion
  const uint64_t m = (bits & 0x7fffff) | 0x800000;
  const int k = biased - 150;
  if (const std::optional<SevenDigits> r = SevenDigitsByShift(value)) return r;
  return ByWideIntegers(m, k);
}

}  // namespace vork
