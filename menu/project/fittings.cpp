// The equivalent length chart of fittings and valves.
#include "menu/project/fittings.h"

#include <array>
#include <cmath>

#include "menu/project/pipe_sizes.h"
#include "network/hazen_williams.h"

namespace vork::menu {
namespace {

constexpr float kNone = -1;  // the chart gives no length

constexpr std::array<float, 13> kChartSizes = {1, 1.25f, 1.5f, 2, 2.5f, 3, 3.5f,
                                               4, 5,     6,    8, 10,   12};

struct ChartRow {
  Fitting fitting;
  std::string_view name;
  std::array<float, 13> feet;     // by kChartSizes
  std::string_view abbreviation;  // as the worksheets write it
  std::string_view words;         // its legend
};

// Equivalent schedule 40 steel pipe length chart of the sprinkler installation standard
// (NFPA 13, "Equivalent Schedule 40 Steel Pipe Length Chart", fittings and valves expressed in
// equivalent feet of pipe, for a Hazen-Williams C of 120), the columns 1 in to 12 in.
constexpr ChartRow kChart[] = {
    {Fitting::kElbow45,
     "elbow_45",
     {1, 1, 2, 2, 3, 3, 3, 4, 5, 7, 9, 11, 13},
     "45",
     "45-degree elbow"},
    {Fitting::kElbow90,
     "elbow_90",
     {2, 3, 4, 5, 6, 7, 8, 10, 12, 14, 18, 22, 27},
     "E",
     "90-degree standard elbow"},
    {Fitting::kElbow90Long,
     "elbow_90_long",
     {2, 2, 2, 3, 4, 5, 5, 6, 8, 9, 13, 16, 18},
     "LE",
     "long-turn elbow"},
    {Fitting::kTee,
     "tee",
     {5, 6, 8, 10, 12, 15, 17, 20, 25, 30, 35, 50, 60},
     "T",
     "tee or cross, flow turned 90 degrees"},
    {Fitting::kButterflyValve,
     "butterfly_valve",
     {kNone, kNone, kNone, 6, 7, 10, kNone, 12, 9, 10, 12, 19, 21},
     "B",
     "butterfly valve"},
    {Fitting::kGateValve,
     "gate_valve",
     {kNone, kNone, kNone, 1, 1, 1, 1, 2, 2, 3, 4, 5, 6},
     "G",
     "gate valve"},
    {Fitting::kCheckValve,
     "check_valve",
     {5, 7, 9, 11, 14, 16, 19, 22, 27, 32, 45, 55, 65},
     "CV",
     "swing check valve"},
};

// The chart's multipliers for other C-factors than 120.
struct CMultiplier {
  int c_factor;
  double multiplier;
};
constexpr CMultiplier kCMultipliers[] = {
    {100, 0.713}, {120, 1.0}, {130, 1.16}, {140, 1.33}, {150, 1.51}};

constexpr double kChartCFactor = 120;

const ChartRow& RowOf(Fitting fitting) {
  for (const ChartRow& row : kChart) {
    if (row.fitting == fitting) return row;
  }
  return kChart[0];
}

}  // namespace

std::string_view FittingName(Fitting fitting) { return RowOf(fitting).name; }
std::string_view FittingAbbreviation(Fitting fitting) { return RowOf(fitting).abbreviation; }

std::string FittingsLegend() {
  std::string legend;
  for (const ChartRow& row : kChart) {
    legend += (legend.empty() ? "" : ", ") + std::string(row.abbreviation) + " " +
              std::string(row.words);
  }
  return legend;
}

std::optional<Fitting> FittingOfName(std::string_view name) {
  for (const ChartRow& row : kChart) {
    if (row.name == name) return row.fitting;
  }
  return std::nullopt;
}

std::string FittingNamesText() {
  std::string text;
  for (const ChartRow& row : kChart) {
    if (!text.empty()) text += ", ";
    text += row.name;
  }
  return text;
}

std::optional<float> ChartEquivalentLength(Fitting fitting, float nominal) {
  for (size_t i = 0; i < kChartSizes.size(); ++i) {
    if (kChartSizes[i] != nominal) continue;
    const float feet = RowOf(fitting).feet[i];
    if (feet == kNone) return std::nullopt;
    return feet;
  }
  return std::nullopt;
}

double CFactorMultiplier(int c_factor) {
  for (const CMultiplier& m : kCMultipliers) {
    if (m.c_factor == c_factor) return m.multiplier;
  }
  return std::pow(c_factor / kChartCFactor, HazenWilliams<double>::kLossExponent);
}

std::optional<double> FittingsLength(const std::vector<FittingCount>& fittings, float nominal,
                                     float inside_diameter, int c_factor) {
  const std::optional<float> schedule40 = SteelInsideDiameter(nominal, 40);
  if (!schedule40) return std::nullopt;
  const double diameter_factor = std::pow(static_cast<double>(inside_diameter) / *schedule40,
                                          HazenWilliams<double>::kDiameterExponent);
  const double c_multiplier = CFactorMultiplier(c_factor);
  double feet = 0;
  for (const FittingCount& f : fittings) {
    const std::optional<float> chart = ChartEquivalentLength(f.fitting, nominal);
    if (!chart) return std::nullopt;
    feet += f.count * (*chart * c_multiplier * diameter_factor);
  }
  return feet;
}

}  // namespace vork::menu
