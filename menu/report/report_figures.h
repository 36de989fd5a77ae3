// How the report page prints each kind of figure, once for every sheet: a node's pressure is
// the same text on the worksheets, the node table, the diagram and the summary. Pressures to
// the thousandth, so that a worksheet's row adds up to the next row's start within a hundredth
// as printed; flows to the hundredth; lengths to the tenth of a foot.
#pragma once

#include <string>

#include "menu/common/text.h"

namespace vork::menu {

// Fixed decimals without a minus before a figure that prints as zero.
inline std::string Figure(double value, int decimals) {
  std::string text = Fixed(value, decimals);
  if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

inline std::string PressureText(double psi) { return Figure(psi, 3); }
inline std::string FlowText(double gpm) { return Figure(gpm, 2); }
inline std::string LengthText(double ft) { return Figure(ft, 1); }
inline std::string ElevationText(double ft) { return Figure(ft, 2); }
inline std::string KFactorText(double k) { return Figure(k, 2); }
inline std::string VelocityText(double ft_per_s) { return Figure(ft_per_s, 2); }
// psi per ft with the decimals that make it, times `length` ft, the printed loss within a
// half-hundredth of a psi: four, and one more for each tenfold of length beyond 100 ft.
inline std::string LossPerFootText(double psi_per_ft, double length) {
  int decimals = 4;
  for (double reach = 100; reach < length && decimals < 8; reach *= 10) ++decimals;
  return Figure(psi_per_ft, decimals);
}

}  // namespace vork::menu
