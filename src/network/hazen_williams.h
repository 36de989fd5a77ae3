// The Hazen-Williams law of the network's pipes: a pipe of length L ft and bore d in, of
// C-factor C, loses p = 4.52 Q^1.85 L / (C^1.85 d^4.87) psi at a flow of Q gpm. The calculation
// and the results both work with these constants, as single-precision reals.
#pragma once

namespace vork {

inline constexpr float kFrictionFactor = 4.52f;
inline constexpr float kLossExponent = 1.85f;  // the loss grows as Q^1.85 (and falls as C^1.85)
inline constexpr float kDiameterExponent = 4.87f;
// The flow through a pipe grows as its loss to the power 0.5405: the inverse of 1.85 as stored,
// four digits, not worked out afresh (1 / 1.85 = 0.54054...), so that every result stays the
// same.
inline constexpr float kFlowExponent = 0.5405f;
inline constexpr float kDerivativeExponent = 0.4595f;  // 1 - 0.5405: the flow's derivative

}  // namespace vork
