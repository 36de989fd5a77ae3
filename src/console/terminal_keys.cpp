// Key sequences of ANSI and xterm-like terminals, as PC key codes.
#include "console/terminal_keys.h"

#include "console/keyboard.h"
#include "console/terminal_charset.h"

namespace vork {
namespace {

constexpr unsigned char kEsc = 0x1B;

int16_t Extended(int scan_code) { return static_cast<int16_t>(kExtendedKeyBase + scan_code); }

// PC scan codes of the keys that end "ESC [" or "ESC O" with a letter.
int ScanOfFinalLetter(char final) {
  switch (final) {
    case 'A':
      return 72;  // cursor up
    case 'B':
      return 80;  // cursor down
    case 'C':
      return 77;  // cursor right
    case 'D':
      return 75;  // cursor left
    case 'H':
      return 71;  // Home
    case 'F':
      return 79;  // End
    case 'P':
      return 59;  // F1 to F4
    case 'Q':
      return 60;
    case 'R':
      return 61;
    case 'S':
      return 62;
    default:
      return 0;
  }
}

// PC scan codes of "ESC [ n ~".
int ScanOfTildeNumber(int n) {
  switch (n) {
    case 1:
    case 7:
      return 71;  // Home
    case 2:
      return 82;  // Insert
    case 3:
      return 83;  // Delete
    case 4:
    case 8:
      return 79;  // End
    case 5:
      return 73;  // Page up
    case 6:
      return 81;  // Page down
    case 11:
      return 59;  // F1 to F5
    case 12:
      return 60;
    case 13:
      return 61;
    case 14:
      return 62;
    case 15:
      return 63;
    case 17:
      return 64;  // F6 to F10
    case 18:
      return 65;
    case 19:
      return 66;
    case 20:
      return 67;
    case 21:
      return 68;
    case 23:
      return 133;  // F11, F12
    case 24:
      return 134;
    default:
      return 0;
  }
}

// PC scan code of Alt with a letter or a digit, 0 for anything else.
int ScanOfAlt(unsigned char c) {
  static constexpr char kLetterRows[] = "qwertyuiop\0\0\0\0asdfghjkl\0\0\0\0\0zxcvbnm";
  if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
  if (c >= 'a' && c <= 'z') {
    for (int i = 0; i < static_cast<int>(sizeof kLetterRows); ++i) {
      if (kLetterRows[i] == static_cast<char>(c)) return 16 + i;
    }
  }
  if (c >= '1' && c <= '9') return 120 + (c - '1');
  if (c == '0') return 129;
  return 0;
}

}  // namespace

void KeyDecoder::Feed(std::string_view bytes) {
  if (head_ == bytes_.size()) {
    bytes_.clear();
    head_ = 0;
  }
  bytes_.append(bytes);
}

std::optional<int16_t> KeyDecoder::Next(bool more_may_come) {
  const size_t available = bytes_.size() - head_;
  if (available == 0) return std::nullopt;
  const auto at = [&](size_t i) { return static_cast<unsigned char>(bytes_[head_ + i]); };
  const auto take = [&](size_t count, int16_t key) -> std::optional<int16_t> {
    head_ += count;
    return key;
  };
  const unsigned char first = at(0);

  if (first == kEsc) {
    if (available == 1) {
      if (more_may_come) return std::nullopt;
      return take(1, 27);
    }
    const unsigned char second = at(1);
    if (second == '[' || second == 'O') {
      // Parameters (digits and ";") up to a final byte from "@" to "~".
      size_t i = 2;
      while (i < available && ((at(i) >= '0' && at(i) <= '9') || at(i) == ';')) ++i;
      if (i == available) {
        if (more_may_come) return std::nullopt;
        return take(available, kUnknownExtendedKey);
      }
      const unsigned char final = at(i);
      if (final < '@' || final > '~') return take(i, kUnknownExtendedKey);
      int scan = 0;
      if (final == '~') {
        int n = 0;
        for (size_t k = 2; k < i && at(k) != ';'; ++k) n = n * 10 + (at(k) - '0');
        scan = ScanOfTildeNumber(n);
      } else {
        scan = ScanOfFinalLetter(static_cast<char>(final));
      }
      return take(i + 1, scan == 0 ? kUnknownExtendedKey : Extended(scan));
    }
    if (second == kEsc) return take(1, 27);  // Esc pressed twice: the first stands alone
    const int alt = ScanOfAlt(second);
    return take(2, alt == 0 ? kUnknownExtendedKey : Extended(alt));
  }

  if (first < 0x80) {
    // The terminal's Enter is a carriage return; a line feed (Ctrl-J) stands for it too.
    return take(1, first == '\n' ? 13 : first);
  }

  // A typed character beyond ASCII arrives as UTF-8.
  const size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
  if (length == 1) return take(1, kUnknownExtendedKey);  // a stray continuation byte
  if (available < length) {
    if (more_may_come) return std::nullopt;
    return take(available, kUnknownExtendedKey);
  }
  uint32_t code_point = first & (0x3Fu >> (length - 1));
  for (size_t k = 1; k < length; ++k) code_point = code_point << 6 | (at(k) & 0x3Fu);
  const int code = Cp437FromUnicode(code_point);
  return take(length, code < 0 ? kUnknownExtendedKey : static_cast<int16_t>(code));
}

}  // namespace vork
