// One line of the results and project files: every number in the number text form followed by
// a blank, the values separated by commas. The items are built in place and handed to a text the
// caller holds (and reuses from line to line) when the line object ends; the caller adds the
// line end.
#pragma once

#include <cstdint>
#include <string>

#include "common/number_text.h"

namespace vork {

class ItemLine {
 public:
  explicit ItemLine(std::string& out) : out_(out) {}
  ~ItemLine() { Flush(); }
  ItemLine(const ItemLine&) = delete;
  ItemLine& operator=(const ItemLine&) = delete;

  ItemLine& Real(float value) {
    end_ = WriteNumberText(Separated(), value);
    *end_++ = ' ';
    return *this;
  }
  ItemLine& Integer(int32_t value) {
    end_ = WriteNumberText(Separated(), value);
    *end_++ = ' ';
    return *this;
  }

 private:
  // A comma, the number and a blank.
  static constexpr int kItemRoom = kNumberTextRoom + 2;

  // Where the next item goes, after its comma, with room for it.
  char* Separated() {
    if (end_ + kItemRoom > text_ + sizeof text_) Flush();
    if (!first_) *end_++ = ',';
    first_ = false;
    return end_;
  }
  void Flush() {
    out_.append(text_, static_cast<size_t>(end_ - text_));
    end_ = text_;
  }

  std::string& out_;
  bool first_ = true;
  char text_[16 * kItemRoom];
  char* end_ = text_;
};

}  // namespace vork
