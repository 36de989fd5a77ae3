// Fittings and valves of a pipe and the length of pipe whose friction loss equals theirs:
// the equivalent schedule 40 steel pipe lengths of the sprinkler installation standard by
// nominal size, for a C-factor of 120, carried over to the pipe's own C-factor and inside
// diameter.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vork::menu {

enum class Fitting {
  kElbow45,
  kElbow90,      // standard
  kElbow90Long,  // long-turn
  kTee,          // tee or cross, flow turned 90 degrees
  kButterflyValve,
  kGateValve,
  kCheckValve,  // swing check
};

struct FittingCount {
  Fitting fitting = Fitting::kElbow90;
  int count = 0;
};

// The name of a fitting as a project writes it ("elbow_90"); the fitting of a name.
std::string_view FittingName(Fitting fitting);
std::optional<Fitting> FittingOfName(std::string_view name);
std::string FittingNamesText();  // "elbow_45, elbow_90, ..." for messages
// The usual abbreviation of the calculation forms: E, 45, LE, T, B, G, CV; and their legend
// ("45 45-degree elbow, E 90-degree standard elbow, ...").
std::string_view FittingAbbreviation(Fitting fitting);
std::string FittingsLegend();

// The chart's equivalent length (ft of schedule 40 steel pipe, C 120) of one fitting at a
// nominal size; none where the chart gives none.
std::optional<float> ChartEquivalentLength(Fitting fitting, float nominal);

// The chart's length carried over to pipe of C-factor `c_factor`: the chart's factors for
// C 100, 130, 140 and 150, (C / 120)^1.85 for any other.
double CFactorMultiplier(int c_factor);

// Feet of the pipe (nominal size, inside diameter, C-factor) equivalent to its fittings: each
// chart length times the C-factor multiplier and (inside diameter / schedule 40 inside
// diameter)^4.87, times its count. None when the chart has no length for one of them.
std::optional<double> FittingsLength(const std::vector<FittingCount>& fittings, float nominal,
                                     float inside_diameter, int c_factor);

}  // namespace vork::menu
