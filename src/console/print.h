// Positioned coloured text on the screen: the only way the stages write to it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"

namespace vork {

// Cursor to (row, column) and shown, colour pair made current, text written at the cursor.
void PrintAt(Console& console, int16_t colour, int16_t row, int16_t column, std::string_view text);

// Trims blanks from the caller's text in place, then prints it centred: column 41 - n div 2.
void PrintCentred(Console& console, int16_t colour, int16_t row, std::string& text);

// Every cell blank in colour pair 0, cursor to row 1, column 1.
void ClearScreen(Console& console);

// Makes a colour pair current without writing.
void SelectColour(Console& console, int16_t colour);

}  // namespace vork
