// Small text helpers of the menu program: capitals, trimming, splitting at commas, wrapping.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace vork::menu {

std::string Upper(std::string text);
std::string Lower(std::string text);
std::string Trim(std::string_view text);
std::vector<std::string> SplitAtCommas(std::string_view text);
// The lines of a file, each without its line end (carriage return, line feed, or both).
std::vector<std::string> SplitLines(std::string_view bytes);
// The same lines as views into `bytes`.
std::vector<std::string_view> LineViews(std::string_view bytes);
// A line broken at blanks into lines of at most `width` characters; a word longer than that is
// broken where the width ends. A line that fits, and an empty line, come back as they are.
std::vector<std::string> WrapAtWords(std::string_view line, size_t width);
// A control character: the codes below the blank, and DEL.
inline bool IsControlCharacter(char c) {
  return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
}
// Text made safe to show on a terminal: each control character in caret form (ESC as "^[",
// BEL as "^G", a line feed as "^J"), so that no text from a file or a folder's name can ring,
// move the cursor or start an escape sequence.
std::string Printable(std::string_view text);
// Number text without the sign blank: "12", "-3.5", ".05".
std::string Plain(float value);
// The shortest decimal that reads back as the same single-precision value ("65.2", "0.05",
// "1e-06"), as the results are written for other programs: exact, and as short as it can be.
std::string ShortestDecimal(float value);
// A value as an engineer writes it, to at most 7 decimals without trailing zeros: "0.25",
// "30000", "1.0000004".
std::string Decimal(double value);
// A value with a fixed number of decimals, as a report prints it: Fixed(20.756, 2) is "20.76".
std::string Fixed(double value, int decimals);

// The texts one after another, the room for the whole made at once (a page of some 8 MB is
// joined from its sheets without growing as it goes).
std::string Concatenated(const std::vector<std::string>& texts);

// printf-style text of a report line.
template <typename... Args>
std::string Format(const char* format, Args... args) {
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, format, args...);
  return buffer;
}

}  // namespace vork::menu
