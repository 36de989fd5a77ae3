// The iteration's reports drawn on the console, its polls answered from the keyboard.
#include "driver/console_host.h"

#include <string>

#include "console/poll_keyboard.h"
#include "console/prompts.h"

namespace vork {

void ConsoleHost::ShowStatus(std::string_view message) {
  console_.MessageText = std::string(message);
  vork::ShowStatus(console_);
}

void ConsoleHost::ShowTableHead() { DrawIterationTableHead(console_); }

void ConsoleHost::ShowTableRow(const IterationRow& row) { ShowIterationRow(console_, table_, row); }

void ConsoleHost::ClearTableRows() { ClearIterationRows(console_, table_); }

PollAnswer ConsoleHost::Poll(bool damping_may_change) {
  // The poll is made only when the keyboard is not surely idle, so it looks at once.
  const KeyboardPoll found = LookAtKeyboard(console_, damping_may_change);
  if (found.abort) return {PollAnswer::Kind::kAbort, 0};
  if (found.damping_factor != 0) {
    return {PollAnswer::Kind::kNewDampingFactor, found.damping_factor};
  }
  return {};
}

}  // namespace vork
