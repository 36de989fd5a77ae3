// The rounding of the number text form: a real's exact value rounded half up to seven
// significant digits. Decided by whole-number arithmetic on the float's mantissa and exponent
// wherever the numbers fit (every float from about 1E-25 up), or from the full decimal
// expansion, the plain form the whole-number one is held to.
#pragma once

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

}  // namespace vork
