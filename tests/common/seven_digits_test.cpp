// The whole-number rounding of the number text form against the rounding of the full decimal
// expansion: on every exact half of the seventh digit that a float can hold (sampled here, all
// of them in the long sweep), the floats beside them, the floats nearest the halves at every
// power of ten, the powers of ten themselves, and random bit patterns.
#include "common/seven_digits.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>

#include "common/number_text.h"

namespace vork {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int kSampleShare = 4;  // the sanitizer build checks a quarter of the sample
#else
constexpr int kSampleShare = 1;
#endif

// From about 1E-25 up the whole numbers fit, and must answer.
constexpr float kWholeNumbersFrom = 1e-25f;

void ExpectSameRounding(float value) {
  const SevenDigits plain = SevenDigitsByExpansion(value);
  const std::optional<SevenDigits> fast = SevenDigitsByIntegers(value);
  if (std::fabs(value) >= kWholeNumbersFrom) {
    ASSERT_TRUE(fast.has_value()) << value;
  }
  if (fast) {
    ASSERT_EQ(fast->digits, plain.digits) << std::hexfloat << value;
    ASSERT_EQ(fast->first_exponent, plain.first_exponent) << std::hexfloat << value;
  }
}

void ExpectSameRoundingAround(float value, int ulps) {
  ExpectSameRounding(value);
  float up = value, down = value;
  for (int i = 0; i < ulps; ++i) {
    up = std::nextafter(up, std::numeric_limits<float>::infinity());
    down = std::nextafter(down, 0.0f);
    if (std::isfinite(up)) ExpectSameRounding(up);
    if (down != 0.0f) ExpectSameRounding(down);
  }
}

// Every float whose exact expansion has eight significant digits, the last a 5: a half of the
// seventh digit. A fraction t / 2^j (t odd) has j decimals, its digits those of t x 5^j; an
// integer must be below 2^24 to be held exactly. `visit(value, D)` gets every `stride`-th one,
// D being the eight digits.
template <typename Visit>
void ForEveryHalf(int stride, Visit visit) {
  constexpr int64_t kMantissaEnd = int64_t{1} << 24;
  constexpr int64_t kEightDigitsFrom = 10000000, kEightDigitsEnd = 100000000;
  for (int64_t d = kEightDigitsFrom + 5; d < kMantissaEnd; d += 10 * stride) {
    visit(static_cast<float>(d), d);
  }
  int64_t five_power = 1;
  for (int j = 1; j <= 11; ++j) {
    five_power *= 5;
    int64_t t = (kEightDigitsFrom + five_power - 1) / five_power;
    if (t % 2 == 0) ++t;
    for (; t < kMantissaEnd && t * five_power < kEightDigitsEnd; t += 2 * stride) {
      visit(std::ldexp(static_cast<float>(t), -j), t * five_power);
    }
  }
}

void CheckHalves(int stride) {
  int64_t count = 0;
  ForEveryHalf(stride, [&](float value, int64_t d) {
    // The construction is a half: the expansion rounds the eight digits up.
    const SevenDigits plain = SevenDigitsByExpansion(value);
    const int64_t up = (d + 5) / 10;
    ASSERT_TRUE(plain.digits == up || (up == 10000000 && plain.digits == 1000000)) << d;
    ExpectSameRoundingAround(value, 1);
    ExpectSameRounding(-value);
    ++count;
  });
  EXPECT_GT(count, 10000000 / stride);
}

TEST(SevenDigits, HalvesOfTheSeventhDigitAndTheirNeighbours) { CheckHalves(61 * kSampleShare); }

// The long sweep over every half, about ten million of them: run with
// --gtest_also_run_disabled_tests --gtest_filter='*EveryHalf*'.
TEST(SevenDigits, DISABLED_EveryHalfOfTheSeventhDigit) { CheckHalves(1); }

TEST(SevenDigits, FloatsNearestTheHalvesAtEveryPowerOfTen) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> seven(1000000, 9999999);
  for (int exponent = -45; exponent <= 38; ++exponent) {
    for (int i = 0; i < 1000 / kSampleShare; ++i) {
      char text[32];
      std::snprintf(text, sizeof text, "%d5e%d", seven(rng), exponent - 7);
      const float near_half = std::strtof(text, nullptr);
      if (std::isfinite(near_half) && near_half != 0.0f) ExpectSameRoundingAround(near_half, 2);
    }
    // The power of ten and the carry past the first digit: 9999999.5 x 10^(e - 6).
    char text[32];
    std::snprintf(text, sizeof text, "1e%d", exponent);
    ExpectSameRoundingAround(std::strtof(text, nullptr), 3);
    std::snprintf(text, sizeof text, "99999995e%d", exponent - 7);
    const float carry = std::strtof(text, nullptr);
    if (std::isfinite(carry)) ExpectSameRoundingAround(carry, 3);
  }
}

// Where the first digit's power of ten is from -6 to 6 the rounding is a shift of up to 43
// places, none from 2^23 on: every power of two from 2^-23 to 2^26 with the floats beside it,
// and random mantissas in every binade from 2^-23 to 2^25, across the range where the shift
// form begins, ends and changes its shift.
TEST(SevenDigits, EveryBinadeOfTheShiftForm) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<uint32_t> mantissa(0, 0x7fffff);
  for (int binade = -23; binade <= 26; ++binade) {
    ExpectSameRoundingAround(std::ldexp(1.0f, binade), 4);
    if (binade > 25) continue;
    for (int i = 0; i < 20000 / kSampleShare; ++i) {
      const uint32_t exponent_field = static_cast<uint32_t>(binade + 127) << 23;
      ExpectSameRounding(std::bit_cast<float>(exponent_field | mantissa(rng)));
    }
  }
  // The ends of the form: the floats beside 10^-6 (its lowest first digit) and 10^7, the
  // largest half and whole numbers below 2^24.
  ExpectSameRoundingAround(1e-6f, 8);
  ExpectSameRoundingAround(10000000.0f, 8);
  ExpectSameRoundingAround(8388607.5f, 4);
  ExpectSameRoundingAround(9999999.0f, 4);
}

TEST(SevenDigits, RandomBitPatterns) {
  std::mt19937 rng(3);
  for (int i = 0; i < 300000 / kSampleShare; ++i) {
    const float value = std::bit_cast<float>(static_cast<uint32_t>(rng()));
    if (std::isfinite(value) && value != 0.0f) ExpectSameRounding(value);
  }
  ExpectSameRoundingAround(std::numeric_limits<float>::max(), 3);
  ExpectSameRoundingAround(std::numeric_limits<float>::denorm_min(), 3);
  ExpectSameRoundingAround(std::numeric_limits<float>::min(), 3);
}

TEST(SevenDigits, TheTextOfAHalfRoundsUp) {
  EXPECT_EQ(NumberText(10000005.0f), " 1.000001E+07");
  EXPECT_EQ(NumberText(16777215.0f), " 1.677722E+07");
  EXPECT_EQ(NumberText(0.00048828125f), " 4.882813E-04");  // 2^-11
  EXPECT_EQ(NumberText(-2.0000005f), "-2");               // not a float: lies below the half
  EXPECT_EQ(NumberText(4.0000005e-30f), " 4E-30");        // beyond the whole numbers
}

}  // namespace
}  // namespace vork
