// The calculation interrupt: abort with Esc, pause with the blank, new damping factor with D.
#include "console/poll_keyboard.h"

#include <cmath>

#include "common/conversions.h"
#include "console/edit_number.h"
#include "console/print.h"
#include "console/prompts.h"
#include "driver/hand_back.h"
#include "driver/run_state.h"

namespace vork {

void LookAtKeyboard(Run& run) {
  Console& console = run.console;
  const int16_t key = ReadKeyNoWait(console);
  if (key == kNoKey) return;
  const int16_t code = key >= kExtendedKeyBase ? 0 : key;

  if (code == kKeyEsc) {
    PrintAt(console, kColourAlert, console.NoticeRow, 3,
            "CALCULATIONS ABORTED" + console.PressAnyKeySuffix);
    DiscardPendingKeys(console);
    WaitKey(console);
    run.ReturnStatus = 0;
    HandBack(run);
  }
  if (code == kKeyBlank) {
    PrintAt(console, kColourPrompt, console.NoticeRow, 3,
            "STILL CALCULATING" + console.PressAnyKeySuffix);
    DiscardPendingKeys(console);
    WaitKey(console);
    PrintAt(console, kColourNormal, console.NoticeRow, 3, console.BlankLine);
    return;
  }
  if ((code == 'D' || code == 'd') && run.iter.IterationActive == 1) {
    int16_t column = 3;
    const float value =
        EditNumber(console, 1, 99, console.NoticeRow, column, "NEW DAMPING FACTOR? ");
    const int16_t n = RoundToInteger(value);
    if (n == 0) return;
    run.params.DampingFactor = n;
    if (run.params.DampingFactor < run.params.MinDampingFactor) {
      run.params.MinDampingFactor = run.params.DampingFactor;
    }
  }
}

}  // namespace vork
