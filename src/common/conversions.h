// Checked numeric conversions: reals are evaluated in double and stored as float; integers are
// 16-bit. What would overflow, divide by zero or leave a function's domain is a fault.
#pragma once

#include <cmath>
#include <cstdint>

#include "common/fault.h"

namespace vork {

// Stores an expression's value as a single-precision real; a value beyond the float range
// (or not a number) is an overflow fault, never an inf or NaN in the tables.
float StoreReal(double value);

// Real to 16-bit integer, nearest with a half going to the even neighbour.
int16_t RoundToInteger(double value);

// The largest integer not greater than the value, as a 16-bit integer.
int16_t FloorToInteger(double value);

// floor(value + 0.5) as a 16-bit integer: rounding with halves going up.
int16_t RoundHalfUpToInteger(double value);

// a / b, with division by zero a fault. Inline, with Power, for the iteration's loops, which
// call them for every row of every pass.
inline double Divide(double numerator, double denominator) {
  if (denominator == 0.0) RaiseFault(kFaultDivisionByZero);
  const double quotient = numerator / denominator;
  if (std::isinf(quotient)) RaiseFault(kFaultOverflow);
  return quotient;
}

// value^exponent for the pipe laws: a negative base with a non-whole exponent is a fault.
inline double Power(double base, double exponent) {
  if (base < 0.0 && exponent != std::floor(exponent)) RaiseFault(kFaultIllegalCall);
  if (base == 0.0 && exponent < 0.0) RaiseFault(kFaultDivisionByZero);
  const double result = std::pow(base, exponent);
  if (std::isinf(result)) RaiseFault(kFaultOverflow);
  return result;
}

// Square root: a negative argument is a fault.
double SquareRoot(double value);

}  // namespace vork
