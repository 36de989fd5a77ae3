// The pipe type codes the calculation knows and their Hazen-Williams C-factors, and how a pipe
// of any other C-factor goes to the calculation: with the type code of the nearest C-factor and
// its length scaled by (C_code / C)^1.85, which gives the same friction loss
// p = 4.52 Q^1.85 L / (C^1.85 d^4.87).
// The codes and their C-factors are the calculation's own table (network/type_codes.h).
#pragma once

#include "network/type_codes.h"

namespace vork::menu {

inline constexpr int kFirstTypeCode = kFirstPipeType;
inline constexpr int kLastTypeCode = kLastPipeType;

// The C-factor of a type code (1 to 11); type code 1 carries the run's default C-factor.
int CFactorOfTypeCode(int type, int default_c_factor);

// The type code for a pipe of C-factor `c_factor`: the code of that C-factor where there is
// one, else the code of the nearest C-factor (the higher one of two as near).
int TypeCodeForCFactor(int c_factor, int default_c_factor);

// The length at the type code's C-factor `code_c_factor` whose friction loss equals that of
// `length` at the real C-factor.
double LengthAtCode(double length, int c_factor, int code_c_factor);

}  // namespace vork::menu
