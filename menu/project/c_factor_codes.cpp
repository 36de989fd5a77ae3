// The type-code table of pipe C-factors.
#include "menu/project/c_factor_codes.h"

#include <cmath>
#include <cstdlib>

#include "network/hazen_williams.h"

namespace vork::menu {

int CFactorOfTypeCode(int type, int default_c_factor) {
  for (const PipeTypeCode& code : kPipeTypeCodes) {
    if (code.type == type) return code.c_factor == 0 ? default_c_factor : code.c_factor;
  }
  return 0;
}

int TypeCodeForCFactor(int c_factor, int default_c_factor) {
  // The first code of each C-factor is the one a C-factor is given; a code of the table before
  // the default's code 1 where both carry the same C-factor.
  const auto better = [&](int c, int type, int best_c, int best) {
    const int distance = std::abs(c - c_factor);
    const int best_distance = std::abs(best_c - c_factor);
    if (distance != best_distance) return distance < best_distance;
    if (c != best_c) return c > best_c;
    return best == kDefaultCType && type != kDefaultCType;
  };
  int best = 0;
  int best_c = 0;
  for (const PipeTypeCode& code : kPipeTypeCodes) {
    const int c = code.c_factor == 0 ? default_c_factor : code.c_factor;
    if (best == 0 || better(c, code.type, best_c, best)) {
      best = code.type;
      best_c = c;
    }
  }
  return best;
}

double LengthAtCode(double length, int c_factor, int code_c_factor) {
  if (c_factor == code_c_factor) return length;
  return length * std::pow(static_cast<double>(code_c_factor) / c_factor,
                           HazenWilliams<double>::kLossExponent);
}

}  // namespace vork::menu
