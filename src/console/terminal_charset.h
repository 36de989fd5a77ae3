// Code page 437 characters shown on a Unicode terminal, and typed characters taken back.
#pragma once

#include <cstdint>
#include <string>

namespace vork {

// The UTF-8 form of the character a code shows on a PC text screen (205 is "═").
const std::string& Cp437Glyph(unsigned char code);

// The code 128 to 255 of a typed Unicode character (or the character itself below 128);
// -1 when code page 437 has no such character.
int Cp437FromUnicode(uint32_t code_point);

}  // namespace vork
