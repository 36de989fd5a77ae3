// Small text helpers of the menu program.
#include "menu/common/text.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/number_text.h"

namespace vork::menu {

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Trim(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

std::vector<std::string> SplitAtCommas(std::string_view text) {
  std::vector<std::string> fields;
  size_t start = 0;
  while (true) {
    const auto comma = text.find(',', start);
    fields.emplace_back(
        text.substr(start, comma == std::string_view::npos ? text.npos : comma - start));
    if (comma == std::string_view::npos) return fields;
    start = comma + 1;
  }
}

std::vector<std::string_view> LineViews(std::string_view bytes) {
  // The line ends are found by memchr, at memory speed (a results file of 10,000 nodes is
  // 4 MB): the next '\n', and any '\r' before it, which ends its line there, together with the
  // '\n' right after it.
  std::vector<std::string_view> lines;
  const char* const data = bytes.data();
  const size_t size = bytes.size();
  size_t start = 0;
  size_t newline = 0;  // of the next '\n' at or after `start`, or `size` for none
  bool found = false;
  while (start < size) {
    if (!found || newline < start) {
      const void* at = std::memchr(data + start, '\n', size - start);
      newline = at != nullptr ? static_cast<size_t>(static_cast<const char*>(at) - data) : size;
      found = true;
    }
    const void* cr = std::memchr(data + start, '\r', newline - start);
    if (cr != nullptr) {
      const size_t end = static_cast<size_t>(static_cast<const char*>(cr) - data);
      lines.push_back(bytes.substr(start, end - start));
      start = end + 1 == newline && newline < size ? newline + 1 : end + 1;
      continue;
    }
    if (newline == size) {
      lines.push_back(bytes.substr(start));
      break;
    }
    lines.push_back(bytes.substr(start, newline - start));
    start = newline + 1;
  }
  return lines;
}

std::vector<std::string> SplitLines(std::string_view bytes) {
  std::vector<std::string> lines;
  for (const std::string_view line : LineViews(bytes)) lines.emplace_back(line);
  return lines;
}

std::vector<std::string> WrapAtWords(std::string_view line, size_t width) {
  std::vector<std::string> lines;
  while (line.size() > width) {
    size_t cut = line.rfind(' ', width);
    const bool at_blank = cut != std::string_view::npos && cut > 0;
    if (!at_blank) cut = width;
    std::string_view part = line.substr(0, cut);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    lines.emplace_back(part);
    line.remove_prefix(at_blank ? cut + 1 : cut);
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  }
  if (!line.empty() || lines.empty()) lines.emplace_back(line);
  return lines;
}

std::string Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (IsControlCharacter(c)) {
      out += '^';
      out += static_cast<char>(c ^ 0x40);
    } else {
      out += c;
    }
  }
  return out;
}

std::string Plain(float value) {
  std::string text = NumberText(value);
  if (!text.empty() && text[0] == ' ') text.erase(0, 1);
  return text;
}

std::string ShortestDecimal(float value) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string(buffer, end);
}

std::string Decimal(double value) {
  std::string text = Fixed(value, 7);
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return text == "-0" ? "0" : text;
}

std::string Fixed(double value, int decimals) {
  // to_chars with a precision writes what printf's %.*f writes, some five times sooner; a
  // value too long for the buffer, or one that is not finite, goes through printf itself.
  char buffer[64];
  if (std::isfinite(value) && decimals >= 0) {
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                            std::chars_format::fixed, decimals);
    if (error == std::errc()) return std::string(buffer, end);
  }
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

std::string Concatenated(const std::vector<std::string>& texts) {
  size_t size = 0;
  for (const std::string& text : texts) size += text.size();
  std::string joined;
  joined.reserve(size);
  for (const std::string& text : texts) joined += text;
  return joined;
}

}  // namespace vork::menu
