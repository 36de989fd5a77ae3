// Item reader of the hand-off files. A line end is a carriage return with an optional line feed;
// in a file without any carriage return (as editors here write it) it is a line feed. Every
// other byte is data: a lone line feed in a file of carriage-return lines, and code 26, a
// colour attribute as good as any in the colour codes.
#include "common/item_reader.h"

#include <cmath>

#include "common/conversions.h"
#include "common/fault.h"
#include "common/number_literal.h"

namespace vork {
bool ItemReader::AtEnd() const { return pos_ >= bytes_.size(); }

bool ItemReader::AtLineEnd() const { return !AtEnd() && bytes_[pos_] == line_end_; }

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

// The token is a view into the file's bytes, which stay as they are while the reader lives.
std::string_view ItemReader::NumberToken() {
  BeginItem();
  const char* const bytes = bytes_.data();
  const std::size_t size = bytes_.size();
  const std::size_t start = pos_;
  std::size_t end = start;
  while (end < size && bytes[end] != ' ' && bytes[end] != ',' && bytes[end] != line_end_) ++end;
  pos_ = end;
  ConsumeSeparator();
  return std::string_view(bytes + start, end - start);
}

float ItemReader::ReadReal() {
  const std::string_view token = NumberToken();
  if (token.empty()) return 0.0f;  // an empty item between two commas reads as 0
  float value;
  if (!ReadFloatLiteral(token, value)) RaiseFault(kFaultTypeMismatch);
  if (std::isinf(value)) RaiseFault(kFaultOverflow);
  return value;
}

int16_t ItemReader::ReadInteger() {
  const std::string_view token = NumberToken();
  if (token.empty()) return 0;
  double value;
  if (!ReadDoubleLiteral(token, value)) RaiseFault(kFaultTypeMismatch);
  return RoundToInteger(value);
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
