// The number text form of reals and integers.
#include "common/number_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "common/fault.h"

namespace vork {
namespace {

struct NumberTextCase {
  float value;
  const char* text;
};

const NumberTextCase kRealCases[] = {
    {0.05f, " .05"},
    {12.5f, " 12.5"},
    {1200.f, " 1200"},
    {12345678.f, " 1.234568E+07"},
    {0.00000123f, " 1.23E-06"},
    {0.f, " 0"},
    {-0.f, " 0"},
    {-3.5f, "-3.5"},
    {25.5f, " 25.5"},
    {12.25f, " 12.25"},
    {1.f, " 1"},
    {0.1f, " .1"},
    {1234567.f, " 1234567"},
    {9999999.f, " 9999999"},
    {10000000.f, " 1E+07"},
    {99999995.f, " 9.999999E+07"},
    {1e-6f, " .000001"},
    {0.0000123f, " .0000123"},
    {1e-7f, " .0000001"},
    {1.5e-7f, " 1.5E-07"},
    {327.67f, " 327.67"},
    {0.333333343f, " .3333333"},
    {2.0f / 3.0f, " .6666667"},
    {1e-20f, " 1E-20"},
    {3.4028235e38f, " 3.402823E+38"},
    {-1233.5f, "-1233.5"},
    {1e10f, " 1E+10"},
    {123456.7f, " 123456.7"},
};

TEST(NumberText, RealsTakeTheFixedOrExponentForm) {
  for (const auto& c : kRealCases) EXPECT_EQ(NumberText(c.value), c.text) << c.value;
}

TEST(NumberText, HalvesOfTheExactExpansionRoundUp) {
  // 0.5405 is stored as 0.540499985218...: the exact digits decide, not the typed ones.
  EXPECT_EQ(NumberText(0.5405f), " .5405");
  // 1.0000005 has no exact float; its nearest float lies below the half and rounds down.
  EXPECT_EQ(NumberText(1.0000005f), " 1");
  // 8388608.5 is not a float; 8388609 has 7 significant digits after rounding up.
  EXPECT_EQ(NumberText(8388609.f), " 8388609");
  EXPECT_EQ(NumberText(16777215.f), " 1.677722E+07");
}

// Texts are kept for values that come back; a value met again, after others that take its
// place or beside it, has its own text: thousands of values, more than are kept, written in
// one order and again in others, in both forms and both signs.
TEST(NumberText, AValueMetAgainHasItsOwnText) {
  std::mt19937 rng(17);
  std::uniform_real_distribution<float> power(-9, 9), digits(1, 10);
  std::vector<float> values;
  for (int i = 0; i < 6000; ++i) {
    const float value = std::pow(10.0f, power(rng)) * digits(rng);
    values.push_back(i % 3 == 0 ? -value : value);
  }
  std::vector<std::string> first;
  for (float value : values) first.push_back(NumberText(value));
  for (int pass = 0; pass < 3; ++pass) {
    std::vector<size_t> order(values.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = pass == 0 ? order.size() - 1 - i : i;
    if (pass == 2) std::shuffle(order.begin(), order.end(), rng);
    for (size_t i : order) ASSERT_EQ(NumberText(values[i]), first[i]) << values[i];
  }
}

TEST(NumberText, AnInfinityIsAnOverflowNotAText) {
  try {
    NumberText(std::numeric_limits<float>::infinity());
    ADD_FAILURE() << "no fault";
  } catch (const Fault& f) {
    EXPECT_EQ(f.number(), kFaultOverflow);
  }
}

TEST(NumberText, IntegersCarryASignCharacter) {
  EXPECT_EQ(NumberText(0), " 0");
  EXPECT_EQ(NumberText(7), " 7");
  EXPECT_EQ(NumberText(-12), "-12");
  EXPECT_EQ(NumberText(int32_t{-32768}), "-32768");
  EXPECT_EQ(IntegerItem(3), " 3 ");
  EXPECT_EQ(RealItem(2.5f) + "," + IntegerItem(-3), " 2.5 ,-3 ");
}

}  // namespace
}  // namespace vork
