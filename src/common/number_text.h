// The number text form used wherever a number becomes text: results file, project file,
// hand-off record, messages and screen. A sign character leads (a blank for zero and above).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vork {

// Carriage return and line feed end every line this program writes.
inline constexpr std::string_view kLineEnd = "\r\n";

// A single-precision real: its exact decimal expansion rounded half up to 7 significant digits,
// trailing zeros removed, in fixed form (" 12.5", " .05", " 1200") or exponent form
// (" 1.234568E+07", " 1.23E-06").
std::string NumberText(float value);
// The same text appended to `out`.
void AppendNumberText(std::string& out, float value);
// The same text written at `out`, which has room for kNumberTextRoom characters; gives its end.
inline constexpr int kNumberTextRoom = 24;
char* WriteNumberText(char* out, float value);

// An integer: sign character and decimal digits (" 7", "-12", " 0").
std::string NumberText(int32_t value);
// The same text written at `out`, which has room for kNumberTextRoom characters; gives its end.
char* WriteNumberText(char* out, int32_t value);

// A number written as an item of a line is followed by one blank: " 2.5 ".
inline std::string RealItem(float value) { return NumberText(value) + ' '; }
inline std::string IntegerItem(int32_t value) { return NumberText(value) + ' '; }

}  // namespace vork
