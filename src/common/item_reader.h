// Reads the items of a hand-off text file one at a time: numbers and texts separated by commas
// or line ends, with blanks before an item skipped and texts optionally in double quotes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vork {

class ItemReader {
 public:
  // The file's line end is settled once, from all of it: a carriage return (with an optional
  // line feed after it) when it holds any, else a line feed.
  explicit ItemReader(std::string bytes)
      : bytes_(std::move(bytes)), line_end_(bytes_.find('\r') != std::string::npos ? '\r' : '\n') {}

  // A real item, rounded once to single precision. Not a number: fault 13; beyond the float
  // range: fault 6; end of file before the item: fault 62.
  float ReadReal();
  // An integer item: read as a number, rounded half to even; outside 16 bits: fault 6.
  int16_t ReadInteger();
  // A text item: quoted up to the next quote, otherwise up to the next comma or line end with
  // blanks trimmed at both ends.
  std::string ReadText();
  // One whole line without its line end (for the project file's copied lines); fault 62 at
  // the end of the file.
  std::string ReadLine();

  bool AtEnd() const;

 private:
  void SkipBlanks();
  void BeginItem();  // skips blanks, faults at the end of the file
  void ConsumeSeparator();
  bool AtLineEnd() const;
  void ConsumeLineEnd();
  std::string_view NumberToken();

  std::string bytes_;
  char line_end_;  // the byte that ends a line in this file
  std::size_t pos_ = 0;
};

}  // namespace vork
