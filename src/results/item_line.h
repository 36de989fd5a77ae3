// One line of the results and project files: every number in the number text form followed by
// a blank, the values separated by commas, the line end written by the file writer.
#pragma once

#include <cstdint>
#include <string>

#include "common/number_text.h"

namespace vork {

class ItemLine {
 public:
  ItemLine& Real(float value) {
    if (!text_.empty()) text_ += ',';
    AppendNumberText(text_, value);
    text_ += ' ';
    return *this;
  }
  ItemLine& Integer(int32_t value) { return Item(IntegerItem(value)); }
  const std::string& text() const { return text_; }

 private:
  ItemLine& Item(const std::string& item) {
    if (!text_.empty()) text_ += ',';
    text_ += item;
    return *this;
  }
  std::string text_;
};

}  // namespace vork
