// The findings on a converged calculation that an engineer must not miss: a node below 0 psi,
// open sprinklers below the design pressure (design-node calculation) or below the project's
// minimum sprinkler pressure (plain calculation), velocities above the project's limit, and a
// design node the demand-node check found another node more demanding than.
#pragma once

#include <string>
#include <vector>

#include "menu/results/results_reader.h"

namespace vork::menu {

// psi: the demand-node check takes sprinklers this little below the design pressure as at it.
inline constexpr float kDemandNodeTolerance = 0.01f;

enum class FlagKind { kDesignNotConfirmed, kNegativePressure, kLowSprinkler, kHighVelocity };

// The kind's name for other programs (the exports): "design-not-confirmed", "negative-pressure",
// "low-sprinkler", "high-velocity".
const char* FlagKindName(FlagKind kind);

struct ResultFlag {
  FlagKind kind;
  int node = 0;     // the node it concerns (the more demanding one, for kDesignNotConfirmed)
  int element = 0;  // the element, for kHighVelocity
  float value = 0;  // psi, or ft/s for kHighVelocity
  std::string text;
};

struct FlagLimits {
  float minimum_sprinkler_pressure = 7;  // psi, plain calculation
  float velocity_limit = 20;             // ft/s
};

// Every flag of the results, the design-node finding first, then by kind: nodes in number
// order, pipes in element order.
std::vector<ResultFlag> FindResultFlags(const ResultsFile& results, const FlagLimits& limits);

}  // namespace vork::menu
