// Item reader of the hand-off files. A line end is a carriage return with an optional line feed;
// in a file without any carriage return (as editors here write it) it is a line feed. Every
// other byte is data: a lone line feed in a file of carriage-return lines, and code 26, a
// colour attribute as good as any in the colour codes.
#include "common/item_reader.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "common/conversions.h"
#include "common/fault.h"

namespace vork {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Numeric literal: optional sign, digits with an optional point, optional exponent (E or D).
bool IsNumberLiteral(const std::string& token) {
  std::size_t i = 0;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
  bool digits = false;
  while (i < token.size() && IsDigit(token[i])) ++i, digits = true;
  if (i < token.size() && token[i] == '.') {
    ++i;
    while (i < token.size() && IsDigit(token[i])) ++i, digits = true;
  }
  if (!digits) return false;
  if (i < token.size() && (token[i] == 'E' || token[i] == 'e' || token[i] == 'D' || token[i] == 'd')) {
    ++i;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
    bool exponent_digits = false;
    while (i < token.size() && IsDigit(token[i])) ++i, exponent_digits = true;
    if (!exponent_digits) return false;
  }
  return i == token.size();
}

}  // namespace

bool ItemReader::AtEnd() const {
  return pos_ >= bytes_.size();
}

bool ItemReader::AtLineEnd() const {
  return !AtEnd() && bytes_[pos_] == line_end_;
}

void ItemReader::ConsumeLineEnd() {
  if (!AtLineEnd()) return;
  ++pos_;
  if (line_end_ == '\r' && !AtEnd() && bytes_[pos_] == '\n') ++pos_;
}

void ItemReader::SkipBlanks() {
  while (!AtEnd() && bytes_[pos_] == ' ') ++pos_;
}

void ItemReader::BeginItem() {
  SkipBlanks();
  // Line ends before an item are passed over, so items may be spread over lines freely.
  while (AtLineEnd()) {
    ConsumeLineEnd();
    SkipBlanks();
  }
  if (AtEnd()) RaiseFault(kFaultInputPastEnd);
}

void ItemReader::ConsumeSeparator() {
  SkipBlanks();
  if (AtEnd()) return;
  if (bytes_[pos_] == ',') {
    ++pos_;
  } else if (AtLineEnd()) {
    ConsumeLineEnd();
  }
}

std::string ItemReader::NumberToken() {
  BeginItem();
  const std::size_t start = pos_;
  while (!AtEnd() && bytes_[pos_] != ' ' && bytes_[pos_] != ',' && !AtLineEnd()) ++pos_;
  std::string token = bytes_.substr(start, pos_ - start);
  ConsumeSeparator();
  return token;
}

float ItemReader::ReadReal() {
  std::string token = NumberToken();
  if (token.empty()) return 0.0f;  // an empty item between two commas reads as 0
  if (!IsNumberLiteral(token)) RaiseFault(kFaultTypeMismatch);
  for (char& c : token) {
    if (c == 'D' || c == 'd') c = 'E';
  }
  errno = 0;
  const float value = std::strtof(token.c_str(), nullptr);
  if (std::isinf(value)) RaiseFault(kFaultOverflow);
  return value;
}

int16_t ItemReader::ReadInteger() {
  std::string token = NumberToken();
  if (token.empty()) return 0;
  if (!IsNumberLiteral(token)) RaiseFault(kFaultTypeMismatch);
  for (char& c : token) {
    if (c == 'D' || c == 'd') c = 'E';
  }
  return RoundToInteger(std::strtod(token.c_str(), nullptr));
}

std::string ItemReader::ReadText() {
  BeginItem();
  std::string text;
  if (bytes_[pos_] == '"') {
    ++pos_;
    const std::size_t start = pos_;
    while (!AtEnd() && bytes_[pos_] != '"') ++pos_;
    text = bytes_.substr(start, pos_ - start);
    if (!AtEnd()) ++pos_;  // closing quote
    ConsumeSeparator();
    return text;
  }
  const std::size_t start = pos_;
  while (!AtEnd() && bytes_[pos_] != ',' && !AtLineEnd()) ++pos_;
  text = bytes_.substr(start, pos_ - start);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  if (!AtEnd() && bytes_[pos_] == ',') {
    ++pos_;
  } else {
    ConsumeLineEnd();
  }
  return text;
}

std::string ItemReader::ReadLine() {
  if (AtEnd()) RaiseFault(kFaultInputPastEnd);
  const std::size_t start = pos_;
  while (!AtEnd() && !AtLineEnd()) ++pos_;
  std::string line = bytes_.substr(start, pos_ - start);
  ConsumeLineEnd();
  return line;
}

}  // namespace vork
