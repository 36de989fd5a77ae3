// The last-resort end of a run: the error line with the fault's number.
#pragma once

#include <cstdint>

namespace vork {

class Screen;

// Writes a line end and "VORK9:  ERROR " with the number; the caller then ends the program.
void ErrorTrap(Screen& screen, int16_t error_number);

}  // namespace vork
