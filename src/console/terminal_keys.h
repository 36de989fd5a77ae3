// Turns the bytes a terminal sends for keys into PC key codes: characters by their code (typed
// UTF-8 taken back to code page 437), Enter 13, Backspace 8, DEL 127, a lone Esc 27, and the
// escape sequences of function, cursor and editing keys and of Alt with a letter or digit as
// 256 plus the PC scan code (F1 315, cursor up 328).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vork {

// Code of a key whose sequence is not known: extended, and none of the keys a prompt uses.
inline constexpr int16_t kUnknownExtendedKey = 256;

class KeyDecoder {
 public:
  void Feed(std::string_view bytes);
  // The next whole key. While an escape sequence may still be arriving (more_may_come), it is
  // left waiting; once no more bytes come, a lone Esc is Esc and a cut-off sequence an
  // unknown extended key.
  std::optional<int16_t> Next(bool more_may_come);
  bool empty() const { return head_ == bytes_.size(); }

 private:
  std::string bytes_;
  size_t head_ = 0;
};

}  // namespace vork
