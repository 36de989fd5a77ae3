// The console of a run: the screen and keyboard it talks to, the five configured colour pairs,
// and the message text shared by the status line and the pauses.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "console/keyboard.h"
#include "console/screen.h"

namespace vork {

struct ColourPair {
  int16_t foreground = 7;
  int16_t background = 0;
};

// Colour roles: 0 normal, 1 prompt, 2 alert, 3 instruction, 4 status.
using ColourTable = std::array<ColourPair, 5>;

inline constexpr int16_t kColourNormal = 0;
inline constexpr int16_t kColourPrompt = 1;
inline constexpr int16_t kColourAlert = 2;
inline constexpr int16_t kColourInstruction = 3;
inline constexpr int16_t kColourStatus = 4;

struct Console {
  Screen* screen = nullptr;
  Keyboard* keyboard = nullptr;
  ColourTable Colours{};
  std::string MessageText;
  // 76 blanks: written at column 3 it blanks columns 3 to 78 of a row.
  std::string BlankLine = std::string(76, ' ');
  // Appended to both calculation-interrupt notices.
  std::string PressAnyKeySuffix = " - PRESS ANY KEY:";
  // Screen row of the keyboard-poll notices and of the damping prompt.
  int16_t NoticeRow = 24;
};

}  // namespace vork
