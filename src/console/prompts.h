// Key readers and the fixed message displays: status line, press-any-key pause, loading notice.
#pragma once

#include <cstdint>

#include "console/console.h"

namespace vork {

int16_t ReadKeyNoWait(Console& console);  // key code, or -1
int16_t WaitKey(Console& console);        // oldest waiting key; Esc once the input has ended
void DiscardPendingKeys(Console& console);

// MessageText centred on row 20 in the status colours, the row blanked first.
void ShowStatus(Console& console);
// MessageText on row 24, "PRESS ANY KEY:" on row 25, one key, both rows blanked.
void PressAnyKey(Console& console);
// Cleared screen with "ONE MOMENT PLEASE - * LOADING *" on row 11 from column 24.
void ShowLoading(Console& console);

}  // namespace vork
