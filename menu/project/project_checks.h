// The checks a project passes before it is calculated. Refused, naming what is wrong: nodes no
// path joins to a supply, two pipes between the same two nodes, K-factors outside 1.4 to 40
// where the node does not say the K-factor is meant, and a supply whose pressure (with every
// pump's churn pressure) cannot lift water to the highest open sprinkler at 0.433 psi per ft.
// Warned: nodes more than 300 ft above or below a supply. Refused as well: a flow test dated
// after the day of the calculation.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "menu/project/project.h"

namespace vork::menu {

inline constexpr float kLowestUsualKFactor = 1.4f;
inline constexpr float kHighestUsualKFactor = 40.0f;
inline constexpr double kPsiPerFootOfLift = 0.433;
inline constexpr float kElevationWarningFeet = 300;

// A MenuError for the first check the project fails; otherwise the warnings, one line each.
// `date`: the day of the calculation, "2026-12-24"; empty: the flow tests' dates go unchecked.
std::vector<std::string> CheckProject(const Project& project, std::string_view date = "");

// The message of every check the project fails, in the order above; none when it passes them.
std::vector<std::string> ProjectRefusals(const Project& project, std::string_view date = "");

}  // namespace vork::menu
