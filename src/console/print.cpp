// Positioned coloured text, centring and clearing.
#include "console/print.h"

#include "common/fault.h"

namespace vork {

void SelectColour(Console& console, int16_t colour) {
  if (colour < 0 || colour >= static_cast<int16_t>(console.Colours.size())) {
    RaiseFault(kFaultIllegalCall);
  }
  const ColourPair& pair = console.Colours[static_cast<std::size_t>(colour)];
  console.screen->SetColours(pair.foreground, pair.background);
}

void PrintAt(Console& console, int16_t colour, int16_t row, int16_t column, std::string_view text) {
  // A position outside the screen is an illegal function call, as the text mode would raise.
  if (row < 1 || row > kScreenRows || column < 1 || column > kScreenColumns) {
    RaiseFault(kFaultIllegalCall);
  }
  console.screen->MoveCursor(row, column);
  console.screen->ShowCursor(true);
  SelectColour(console, colour);
  console.screen->Write(text);
}

void PrintCentred(Console& console, int16_t colour, int16_t row, std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) {
    text.clear();
  } else {
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  }
  const int16_t column = static_cast<int16_t>(41 - static_cast<int>(text.size()) / 2);
  PrintAt(console, colour, row, column, text);
}

void ClearScreen(Console& console) {
  SelectColour(console, kColourNormal);
  console.screen->Clear();
}

}  // namespace vork
