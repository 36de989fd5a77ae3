// Storing a double-evaluated expression as a single-precision real in the solver's hot loops:
// a plain rounding on the common path, the checked conversion (overflow fault) otherwise.
#pragma once

#include <cmath>

#include "common/conversions.h"

namespace vork {

inline float Stored(double value) {
  const float stored = static_cast<float>(value);
  if (std::isfinite(stored)) return stored;
  return StoreReal(value);  // raises the fault: never an inf or NaN in a table
}

}  // namespace vork
