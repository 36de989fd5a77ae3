// The iteration's host on the run's console: the status line on row 20, the iteration table,
// and the keyboard as the calculation interrupt.
#pragma once

#include <string_view>

#include "console/console.h"
#include "driver/iteration_table.h"
#include "solver/iteration_host.h"

namespace vork {

class ConsoleHost final : public IterationHost {
 public:
  ConsoleHost(Console& console, ProgressTable& table)
      : IterationHost(console.keyboard), console_(console), table_(table) {}

  void ShowStatus(std::string_view message) override;
  void ShowTableHead() override;
  void ShowTableRow(const IterationRow& row) override;
  void ClearTableRows() override;
  // Esc (confirmed with a key) aborts, the blank pauses, D asks for a new damping factor.
  PollAnswer Poll(bool damping_may_change) override;

 private:
  Console& console_;
  ProgressTable& table_;
};

}  // namespace vork
