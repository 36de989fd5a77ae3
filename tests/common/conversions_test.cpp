// Checked conversions: rounding rules and the faults for what does not fit.
#include "common/conversions.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "common/fault.h"
#include "support/run_fixture.h"

namespace vork {
namespace {

using testing::EndingOf;

TEST(Conversions, RealsToIntegersRoundAsTheirRuleSays) {
  struct Case {
    double value;
    int16_t nearest_even, floor, half_up;
  };
  const Case cases[] = {
      {2.5, 2, 2, 3},
      {3.5, 4, 3, 4},
      {-2.5, -2, -3, -2},
      {1233.5, 1234, 1233, 1234},
      {56.5, 56, 56, 57},
      {-0.4, 0, -1, 0},
      {32767.4, 32767, 32767, 32767},
      {-32768.0, -32768, -32768, -32768},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RoundToInteger(c.value), c.nearest_even) << c.value;
    EXPECT_EQ(FloorToInteger(c.value), c.floor) << c.value;
    EXPECT_EQ(RoundHalfUpToInteger(c.value), c.half_up) << c.value;
  }
}

TEST(Conversions, WhatDoesNotFitIsAFaultWithItsNumber) {
  EXPECT_EQ(EndingOf([] { RoundToInteger(32767.5); }).fault, kFaultOverflow);
  EXPECT_EQ(EndingOf([] { RoundToInteger(-32768.6); }).fault, kFaultOverflow);
  EXPECT_EQ(EndingOf([] { RoundHalfUpToInteger(32767.5); }).fault, kFaultOverflow);
  EXPECT_EQ(EndingOf([] { StoreReal(1e39); }).fault, kFaultOverflow);
  EXPECT_EQ(EndingOf([] { StoreReal(std::nan("")); }).fault, kFaultIllegalCall);
  EXPECT_EQ(EndingOf([] { Divide(1, 0); }).fault, kFaultDivisionByZero);
  EXPECT_EQ(EndingOf([] { Power(-2, 0.5405); }).fault, kFaultIllegalCall);
  EXPECT_EQ(EndingOf([] { Power(0, -0.4595); }).fault, kFaultDivisionByZero);
  EXPECT_EQ(EndingOf([] { SquareRoot(-1); }).fault, kFaultIllegalCall);
  // In range, the stored value is the nearest float.
  EXPECT_EQ(StoreReal(0.1), 0.1f);
  EXPECT_EQ(StoreReal(FLT_MAX), FLT_MAX);
  EXPECT_EQ(Power(-2, 2), 4);
}

}  // namespace
}  // namespace vork
