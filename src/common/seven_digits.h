// The rounding of the number text form: a real's exact value rounded half up to seven
// significant digits. Decided by whole-number arithmetic on the float's mantissa and exponent
// wherever the numbers fit (every float from about 1E-25 up), or from the full decimal
// expansion, the plain form the whole-number one is held to.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <optional>

namespace vork {

// D in [10^6, 10^7) with |value| rounded = D x 10^(first_exponent - 6). A carry past the first
// digit gives 1000000 and raises the exponent.
struct SevenDigits {
  uint32_t digits = 0;
  int first_exponent = 0;
  bool operator==(const SevenDigits&) const = default;
};

// Both for a finite value other than 0.
SevenDigits SevenDigitsByExpansion(float value);
// Empty where the whole numbers would not fit.
std::optional<SevenDigits> SevenDigitsByIntegers(float value);
// The whole numbers' answer where the first digit's power of ten is from -6 to 6 (the usual
// pressures, flows, lengths and losses), in a few operations; empty elsewhere.
inline std::optional<SevenDigits> SevenDigitsByShift(float value);

namespace seven_digits_detail {

__extension__ typedef unsigned __int128 Wide;

// floor(n log10(2)), exactly for |n| below 300 (1233 / 4096 is log10(2) to 5E-6), which holds
// every power of two of a float; the arithmetic shift rounds down for a negative n as well.
constexpr int FloorLog10Of2Power(int n) { return (n * 1233) >> 12; }
static_assert(FloorLog10Of2Power(0) == 0 && FloorLog10Of2Power(10) == 3 &&
              FloorLog10Of2Power(-1) == -1 && FloorLog10Of2Power(-20) == -7 &&
              FloorLog10Of2Power(93) == 27 && FloorLog10Of2Power(-149) == -45);

// With |value| = m x 2^k and E the first digit's power of ten from -6 to 6,
// D = m x 10^(6 - E) / 2^-k: the numerator is below 2^24 x 10^12 < 2^64 and k from -43 to 0
// (|value| below 10^7 < 2^24), so the divisor is a power of two, the whole part a shift, and
// the remainder reaches half the divisor exactly when the numerator's highest bit below the
// shift is set.
inline constexpr int kShiftLowestExponent = -6;
inline constexpr int kShiftHighestExponent = 6;
inline constexpr int kShiftLowestK = -43;  // floats below 2^23 x 2^-43 lie below 10^-6
inline constexpr int kShiftBinades = 1 - kShiftLowestK;

inline constexpr std::array<uint64_t, 13> kPowersOfTen = [] {
  std::array<uint64_t, 13> powers{};
  powers[0] = 1;
  for (size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
  return powers;
}();

// For each power of two 2^k of the shift form, the smallest mantissa m with m x 2^k at or above
// 10^(e + 1), e = floor((k + 23) log10(2)) (2^24 where no mantissa reaches it): the first
// digit's power of ten is e below that mantissa and e + 1 from it on.
inline constexpr std::array<uint32_t, kShiftBinades> kNextPowerMantissas = [] {
  std::array<uint32_t, kShiftBinades> mantissas{};
  for (int i = 0; i < kShiftBinades; ++i) {
    const int k = kShiftLowestK + i;
    const int next = FloorLog10Of2Power(k + 23) + 1;  // the next power of ten
    // ceil(10^next / 2^k) in whole numbers: 2^-k x 10^next or 2^-k / 10^-next, rounded up.
    const Wide scaled = Wide{1} << -k;
    const Wide m = next >= 0 ? scaled * kPowersOfTen[static_cast<size_t>(next)]
                             : (scaled + kPowersOfTen[static_cast<size_t>(-next)] - 1) /
                                   kPowersOfTen[static_cast<size_t>(-next)];
    mantissas[static_cast<size_t>(i)] = m < (Wide{1} << 24) ? static_cast<uint32_t>(m) : 1u << 24;
  }
  return mantissas;
}();
// 10^7 lies between 2^23 and 2^24; the float nearest above 10^-6 is 8796094 x 2^-43.
static_assert(kNextPowerMantissas[kShiftBinades - 1] == 10000000);
static_assert(kNextPowerMantissas[0] == 8796094 && kNextPowerMantissas[1] == 1u << 24);

}  // namespace seven_digits_detail

inline std::optional<SevenDigits> SevenDigitsByShift(float value) {
  using namespace seven_digits_detail;
  const uint32_t bits = std::bit_cast<uint32_t>(value);
  const uint64_t m = (bits & 0x7fffff) | 0x800000;
  const int k = static_cast<int>(bits >> 23 & 0xff) - 150;
  const unsigned binade = static_cast<unsigned>(k - kShiftLowestK);
  if (binade >= kShiftBinades) return std::nullopt;
  const int first_exponent =
      FloorLog10Of2Power(k + 23) + (m >= kNextPowerMantissas[binade] ? 1 : 0);
  if (first_exponent < kShiftLowestExponent || first_exponent > kShiftHighestExponent) {
    return std::nullopt;
  }
  const int right = -k;
  const uint64_t numerator =
      m * kPowersOfTen[static_cast<size_t>(kShiftHighestExponent - first_exponent)];
  // The bit below the shift, from a numerator shifted one place up: none where right is 0. The
  // top bit lost on the way lies above any bit the shift keeps.
  const uint64_t half_up = numerator << 1 >> right & 1;
  const uint32_t digits = static_cast<uint32_t>((numerator >> right) + half_up);
  // A carry past the first digit: 9999999.5 rounds to 10^7.
  if (digits == 10000000) return SevenDigits{1000000, first_exponent + 1};
  return SevenDigits{digits, first_exponent};
}

}  // namespace vork
