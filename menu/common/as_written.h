// A value as the calculation reads it back from the 7-digit number text of the hand-off files.
#pragma once

namespace vork::menu {

float AsWritten(float value);

}  // namespace vork::menu
