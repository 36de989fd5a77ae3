// The calculation interrupt: abort with Esc, pause with the blank, new damping factor with D.
#include "console/poll_keyboard.h"

#include "common/conversions.h"
#include "console/edit_number.h"
#include "console/print.h"
#include "console/prompts.h"

namespace vork {

KeyboardPoll LookAtKeyboard(Console& console, bool damping_may_change) {
  const int16_t key = ReadKeyNoWait(console);
  if (key == kNoKey) return {};
  const int16_t code = key >= kExtendedKeyBase ? 0 : key;

  if (code == kKeyEsc) {
    PrintAt(console, kColourAlert, console.NoticeRow, 3,
            "CALCULATIONS ABORTED" + console.PressAnyKeySuffix);
    DiscardPendingKeys(console);
    WaitKey(console);
    return {true, 0};
  }
  if (code == kKeyBlank) {
    PrintAt(console, kColourPrompt, console.NoticeRow, 3,
            "STILL CALCULATING" + console.PressAnyKeySuffix);
    DiscardPendingKeys(console);
    WaitKey(console);
    PrintAt(console, kColourNormal, console.NoticeRow, 3, console.BlankLine);
    return {};
  }
  if ((code == 'D' || code == 'd') && damping_may_change) {
    int16_t column = 3;
    const float value =
        EditNumber(console, 1, 99, console.NoticeRow, column, "NEW DAMPING FACTOR? ");
    return {false, RoundToInteger(value)};
  }
  return {};
}

}  // namespace vork
