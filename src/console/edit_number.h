// A whole number typed after a prompt on one row, checked against a maximum per digit and a
// minimum when closed.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/console.h"

namespace vork {

// Returns the value typed (0 for nothing or Esc); advances the caller's column to the field
// column reached.
float EditNumber(Console& console, float minimum, float maximum, int16_t row, int16_t& column,
                 std::string_view prompt);

}  // namespace vork
