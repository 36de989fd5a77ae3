// The numeric field editor of the damping-factor entry.
#include "console/edit_number.h"

#include <string>

#include "console/print.h"
#include "console/prompts.h"

namespace vork {
namespace {

double ValueOf(const std::string& digits) {
  double value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

bool IsFieldKey(int16_t key) {
  return (key >= '0' && key <= '9') || key == kKeyEsc || key == kKeyEnter || key == kKeyBackspace ||
         key == kKeyDel;
}

}  // namespace

float EditNumber(Console& console, float minimum, float maximum, int16_t row, int16_t& column,
                 std::string_view prompt) {
  PrintAt(console, kColourPrompt, row, column, prompt);
  column = static_cast<int16_t>(column + static_cast<int16_t>(prompt.size()));
  DiscardPendingKeys(console);
  std::string typed;
  for (;;) {
    console.screen->MoveCursor(row, column);
    int16_t key;
    do {
      key = WaitKey(console);
    } while (!IsFieldKey(key));

    if (key == kKeyEsc) typed.clear();
    if (key == kKeyEsc || key == kKeyEnter) {
      const double value = ValueOf(typed);
      if (value >= minimum || value <= 0) {
        PrintAt(console, kColourNormal, row, 1, std::string(80, ' '));
        return static_cast<float>(value);
      }
      console.screen->Bell();
    } else if (key == kKeyBackspace || key == kKeyDel) {
      if (typed.empty()) {
        console.screen->Bell();
      } else {
        typed.pop_back();
        PrintAt(console, kColourNormal, row, static_cast<int16_t>(column - 1), " ");
        --column;
      }
    } else if (ValueOf(typed + static_cast<char>(key)) <= maximum && column <= kScreenColumns) {
      // A digit: shown and kept while the value stays within the maximum and the field
      // stays on the screen (leading zeros could otherwise run it past column 80).
      PrintAt(console, kColourNormal, row, column, std::string(1, static_cast<char>(key)));
      typed += static_cast<char>(key);
      ++column;
    } else {
      console.screen->Bell();
    }
  }
}

}  // namespace vork
