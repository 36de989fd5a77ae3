// Checked conversions with the error numbers of the error trap.
#include "common/conversions.h"

#include <cfloat>
#include <cmath>

#include "common/fault.h"

namespace vork {
namespace {

int16_t CheckedInteger(double whole) {
  if (!(whole >= -32768.0 && whole <= 32767.0)) RaiseFault(kFaultOverflow);
  return static_cast<int16_t>(whole);
}

}  // namespace

float StoreReal(double value) {
  if (std::isnan(value)) RaiseFault(kFaultIllegalCall);
  const float stored = static_cast<float>(value);
  if (std::isinf(stored)) RaiseFault(kFaultOverflow);
  return stored;
}

int16_t RoundToInteger(double value) { return CheckedInteger(std::nearbyint(value)); }

int16_t FloorToInteger(double value) { return CheckedInteger(std::floor(value)); }

int16_t RoundHalfUpToInteger(double value) { return CheckedInteger(std::floor(value + 0.5)); }

double SquareRoot(double value) {
  if (value < 0.0) RaiseFault(kFaultIllegalCall);
  return std::sqrt(value);
}

}  // namespace vork
