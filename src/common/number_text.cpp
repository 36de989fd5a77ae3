// Number text form: the decimal digits of the stored single-precision value, rounded half up
// to 7 significant digits, shown in fixed form when it fits in 7 digit places, else with "E".
#include "common/number_text.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

#include "common/fault.h"
#include "common/seven_digits.h"

namespace vork {
namespace {

// The decimal digits of v below 10^8 as eight characters in one word, the first digit in the
// lowest byte (the first in memory): v split into halves of four digits, each half into pairs,
// each pair into digits, all lanes at once. The quotients by 100 and 10 are exact for the
// ranges the lanes hold (below 10^4 and 100).
uint64_t EightDigitCharacters(uint32_t v) {
  const uint64_t halves = (v / 10000) | static_cast<uint64_t>(v % 10000) << 32;
  const uint64_t hundreds = (halves * 10486 >> 20) & 0x0000007f0000007f;
  const uint64_t pairs = hundreds | (halves - hundreds * 100) << 16;
  const uint64_t tens = (pairs * 103 >> 10) & 0x000f000f000f000f;
  const uint64_t digits = tens | (pairs - tens * 10) << 8;
  return digits + 0x3030303030303030;
}

constexpr uint64_t kZeroCharacters = 0x3030303030303030;  // "00000000"

// Eight characters at `out`, the word's lowest byte first.
void Store(char* out, uint64_t characters) {
  if constexpr (std::endian::native == std::endian::big) characters = __builtin_bswap64(characters);
  std::memcpy(out, &characters, sizeof characters);
}

// Seven rounded digits as text at `out`, which has room for kNumberTextRoom characters:
// trailing zeros removed, fixed form when the digits fit in seven places around the point,
// else the exponent form. Gives the end of the text. The digits are stored eight characters at
// a time, and the end set after the part that belongs.
char* Written(char* out, char sign, SevenDigits r) {
  // The seven digits and a zero: D x 10 has eight digits, its last 0.
  const uint64_t digits = EightDigitCharacters(r.digits * 10);
  // Without trailing zeros: up to the last byte holding a digit other than 0.
  const int n = (std::bit_width(digits - kZeroCharacters) + 7) / 8;
  const int e = r.first_exponent - (n - 1);  // value = D x 10^e
  const int whole_places = n + e;            // digits before the point
  *out++ = sign;
  if (std::abs(e) <= 7 && whole_places <= 7) {
    if (whole_places <= 0) {
      // The point, the zeros after it, the digits: at most eight characters.
      Store(out, kZeroCharacters);
      *out = '.';
      Store(out + 1 - whole_places, digits);
      return out + 1 - whole_places + n;
    }
    Store(out, digits);
    if (e >= 0) return out + whole_places;  // a whole number: its zeros stand in the word
    out[whole_places] = '.';
    Store(out + whole_places + 1, digits >> 8 * whole_places);
    return out + n + 1;
  }
  *out++ = static_cast<char>(digits);
  if (n > 1) {
    *out++ = '.';
    Store(out, digits >> 8);
    out += n - 1;
  }
  const int exponent = n + e - 1;
  const int magnitude = std::abs(exponent);
  *out++ = 'E';
  *out++ = exponent < 0 ? '-' : '+';
  if (magnitude >= 100) *out++ = static_cast<char>('0' + magnitude / 100);
  *out++ = static_cast<char>('0' + magnitude / 10 % 10);
  *out++ = static_cast<char>('0' + magnitude % 10);
  return out;
}

// A table never holds an inf or NaN; one reaching a file would be an overflow.
void RequireFinite(float value) {
  if (!std::isfinite(value)) RaiseFault(kFaultOverflow);
}

char SignOf(float value) { return value < 0 ? '-' : ' '; }

char* TextOf(char* out, float value) {
  if (const std::optional<SevenDigits> by_shift = SevenDigitsByShift(value)) {
    return Written(out, SignOf(value), *by_shift);
  }
  const std::optional<SevenDigits> by_integers = SevenDigitsByIntegers(value);
  return Written(out, SignOf(value), by_integers ? *by_integers : SevenDigitsByExpansion(value));
}

// The texts of recently written reals by their bits, in slots chosen by the bits: node numbers,
// K-factors, bores, lengths, C-factors and elevations come back line after line. A slot holds
// the value's bits, up to 11 characters of text and their count; a text that does not fit
// (the exponent form) is never kept. Slots start as the bits of 0, which never come here.
struct TextSlot {
  uint32_t bits = 0;
  char text[11] = {};
  uint8_t length = 0;
};
static_assert(sizeof(TextSlot) == 16);
constexpr int kSlotBits = 11;
thread_local TextSlot recent_texts[1 << kSlotBits];

}  // namespace

char* WriteNumberText(char* out, float value) {
  RequireFinite(value);
  if (value == 0.0f) {
    std::memcpy(out, " 0", 2);
    return out + 2;
  }
  const uint32_t bits = std::bit_cast<uint32_t>(value);
  TextSlot& slot = recent_texts[bits * 0x9e3779b1u >> (32 - kSlotBits)];
  if (slot.bits == bits) {
    std::memcpy(out, slot.text, sizeof slot.text);
    return out + slot.length;
  }
  char* const end = TextOf(out, value);
  const auto length = static_cast<size_t>(end - out);
  if (length <= sizeof slot.text) {
    slot.bits = bits;
    std::memcpy(slot.text, out, length);
    slot.length = static_cast<uint8_t>(length);
  }
  return end;
}

void AppendNumberText(std::string& out, float value) {
  char text[kNumberTextRoom];
  out.append(text, static_cast<size_t>(WriteNumberText(text, value) - text));
}

std::string NumberText(float value) {
  char text[kNumberTextRoom];
  return std::string(text, WriteNumberText(text, value));
}

char* WriteNumberText(char* out, int32_t value) {
  *out++ = value < 0 ? '-' : ' ';
  const uint32_t magnitude = value < 0 ? static_cast<uint32_t>(-static_cast<int64_t>(value))
                                       : static_cast<uint32_t>(value);
  return std::to_chars(out, out + kNumberTextRoom - 1, magnitude).ptr;
}

std::string NumberText(int32_t value) {
  char text[kNumberTextRoom];
  return std::string(text, WriteNumberText(text, value));
}

}  // namespace vork
