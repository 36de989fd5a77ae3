// The Hazen-Williams law of the network's pipes: a pipe of length L ft and bore d in, of
// C-factor C, loses p = 4.52 Q^1.85 L / (C^1.85 d^4.87) psi at a flow of Q gpm. The calculation
// and the results both work with these constants as single-precision reals; the engineer's layer
// works its lengths, curves and fittings in double with the same decimals.
#pragma once

namespace vork {

// The law's constants in the precision of the arithmetic that uses them: each is its decimal
// rounded once to Real.
template <typename Real>
struct HazenWilliams {
  static constexpr Real kFrictionFactor = Real(4.52);
  static constexpr Real kLossExponent = Real(1.85);  // loss grows as Q^1.85, falls as C^1.85
  static constexpr Real kDiameterExponent = Real(4.87);
  // The flow through a pipe grows as its loss to the power 0.5405: the inverse of 1.85 as
  // stored, four digits, not worked out afresh (1 / 1.85 = 0.54054...), so that every result
  // stays the same.
  static constexpr Real kFlowExponent = Real(0.5405);
  static constexpr Real kDerivativeExponent = Real(0.4595);  // 1 - 0.5405: the flow's derivative
};

inline constexpr float kFrictionFactor = HazenWilliams<float>::kFrictionFactor;
inline constexpr float kLossExponent = HazenWilliams<float>::kLossExponent;
inline constexpr float kDiameterExponent = HazenWilliams<float>::kDiameterExponent;
inline constexpr float kFlowExponent = HazenWilliams<float>::kFlowExponent;
inline constexpr float kDerivativeExponent = HazenWilliams<float>::kDerivativeExponent;
// Rounded through double, the calculation's reals are still the nearest floats of the decimals.
static_assert(kFrictionFactor == 4.52f && kLossExponent == 1.85f && kDiameterExponent == 4.87f &&
              kFlowExponent == 0.5405f && kDerivativeExponent == 0.4595f);

}  // namespace vork
