// Steel pipe by nominal size and schedule: the nominal sizes a project may give and the inside
// diameter of schedule 10 and schedule 40 steel pipe of each.
#pragma once

#include <optional>
#include <string>

namespace vork::menu {

// The nominal sizes known, as text for messages: "1, 1.25, 1.5, ... 12".
std::string NominalSizesText();

bool IsNominalSize(float nominal);

// Inside diameter (in) of steel pipe of the nominal size and schedule; none for a size or a
// schedule that is not in the table.
std::optional<float> SteelInsideDiameter(float nominal, int schedule);

}  // namespace vork::menu
