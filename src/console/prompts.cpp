// Key readers, the status line, the press-any-key pause and the loading notice.
#include "console/prompts.h"

#include "console/print.h"

namespace vork {

int16_t ReadKeyNoWait(Console& console) { return console.keyboard->ReadKeyNoWait(); }

int16_t WaitKey(Console& console) {
  console.screen->Flush();
  return console.keyboard->WaitKey();
}

void DiscardPendingKeys(Console& console) { console.keyboard->DiscardPendingKeys(); }

void ShowStatus(Console& console) {
  PrintAt(console, kColourNormal, 20, 3, console.BlankLine);
  PrintCentred(console, kColourStatus, 20, console.MessageText);
  console.screen->Flush();
}

void PressAnyKey(Console& console) {
  PrintAt(console, kColourAlert, 24, 3, console.MessageText);
  PrintAt(console, kColourPrompt, 25, 3, "PRESS ANY KEY:");
  WaitKey(console);
  PrintAt(console, kColourNormal, 24, 3, console.BlankLine);
  PrintAt(console, kColourNormal, 25, 3, console.BlankLine);
}

void ShowLoading(Console& console) {
  ClearScreen(console);
  PrintAt(console, kColourStatus, 11, 24, "ONE MOMENT PLEASE - * LOADING *");
  console.screen->Flush();
}

}  // namespace vork
