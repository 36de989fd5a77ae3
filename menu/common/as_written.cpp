// A value through the number text the hand-off files carry it in, without writing the text out
// where the value is a whole number.
#include "menu/common/as_written.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "common/number_text.h"

namespace vork::menu {

float AsWritten(float value) {
  // A whole number of up to seven digits is written with all its digits and reads back as
  // itself (a negative zero as zero): most of a network file's values, node numbers among them.
  if (std::fabs(value) < 1e7f && value == std::trunc(value)) return value + 0.0f;
  // The text read back as strtof reads it: from_chars rounds alike and takes the same forms
  // (".05", "1.234568E+07"), but no leading blank.
  const std::string text = NumberText(value);
  const char* first = text.data() + (!text.empty() && text[0] == ' ' ? 1 : 0);
  float read = 0;
  const auto [end, error] = std::from_chars(first, text.data() + text.size(), read);
  if (error == std::errc() && end == text.data() + text.size()) return read;
  return std::strtof(text.c_str(), nullptr);
}

}  // namespace vork::menu
