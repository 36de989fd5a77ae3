// Where a text that is written piece by piece goes: a file, or a string in memory. The results
// are written to one without knowing which.
#pragma once

#include <string_view>

namespace vork {

class TextSink {
 public:
  // Takes the bytes whole, after every byte given before; a failure is a fault.
  virtual void Write(std::string_view bytes) = 0;

 protected:
  ~TextSink() = default;
};

}  // namespace vork
