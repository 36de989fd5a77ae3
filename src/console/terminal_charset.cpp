// Code page 437 as Unicode: the character each of the 256 codes shows on a PC text screen,
// written to the terminal as UTF-8, and the way back for characters typed on the terminal.
#include "console/terminal_charset.h"

#include <array>
#include <string>

namespace vork {
namespace {

// The 256 glyphs in code order. Code 0 shows as a blank; codes 1 to 31 and 127 are the
// pictures the text mode draws for them.
constexpr const char8_t kGlyphs[] =
    u8" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼"   // 0 to 15
    u8"►◄↕‼¶§▬↨↑↓→←∟↔▲▼"   // 16 to 31
    u8" !\"#$%&'()*+,-./"  // 32 to 47
    u8"0123456789:;<=>?"   // 48 to 63
    u8"@ABCDEFGHIJKLMNO"   // 64 to 79
    u8"PQRSTUVWXYZ[\\]^_"  // 80 to 95
    u8"`abcdefghijklmno"   // 96 to 111
    u8"pqrstuvwxyz{|}~⌂"   // 112 to 127
    u8"ÇüéâäàåçêëèïîìÄÅ"   // 128 to 143
    u8"ÉæÆôöòûùÿÖÜ¢£¥₧ƒ"   // 144 to 159
    u8"áíóúñÑªº¿⌐¬½¼¡«»"   // 160 to 175
    u8"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"   // 176 to 191
    u8"└┴┬├─┼╞╟╚╔╩╦╠═╬╧"   // 192 to 207
    u8"╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"   // 208 to 223
    u8"αßΓπΣσµτΦΘΩδ∞φε∩"   // 224 to 239
    u8"≡±≥≤⌠⌡÷≈°∙·√ⁿ²■ "   // 240 to 255
    ;

struct GlyphTable {
  std::array<std::string, 256> utf8;
  GlyphTable() {
    const auto* p = reinterpret_cast<const unsigned char*>(kGlyphs);
    for (auto& glyph : utf8) {
      // One UTF-8 character: the lead byte tells how many bytes follow it.
      const int length = *p < 0x80 ? 1 : *p < 0xE0 ? 2 : *p < 0xF0 ? 3 : 4;
      glyph.assign(reinterpret_cast<const char*>(p), static_cast<size_t>(length));
      p += length;
    }
  }
};

const GlyphTable& Glyphs() {
  static const GlyphTable table;
  return table;
}

uint32_t CodePoint(const std::string& utf8) {
  const auto* b = reinterpret_cast<const unsigned char*>(utf8.data());
  switch (utf8.size()) {
    case 1:
      return b[0];
    case 2:
      return (b[0] & 0x1Fu) << 6 | (b[1] & 0x3Fu);
    case 3:
      return (b[0] & 0x0Fu) << 12 | (b[1] & 0x3Fu) << 6 | (b[2] & 0x3Fu);
    default:
      return (b[0] & 0x07u) << 18 | (b[1] & 0x3Fu) << 12 | (b[2] & 0x3Fu) << 6 | (b[3] & 0x3Fu);
  }
}

}  // namespace

const std::string& Cp437Glyph(unsigned char code) { return Glyphs().utf8[code]; }

int Cp437FromUnicode(uint32_t code_point) {
  if (code_point < 0x80) return static_cast<int>(code_point);
  for (int code = 128; code < 256; ++code) {
    if (CodePoint(Glyphs().utf8[static_cast<size_t>(code)]) == code_point) return code;
  }
  return -1;
}

}  // namespace vork
