// The console of the host process: picks the back end for standard input and output and
// puts the terminal back as it was on every way out.
#pragma once

#include <memory>

#include "console/keyboard.h"
#include "console/screen.h"

namespace vork {

class HostConsole {
 public:
  virtual ~HostConsole() = default;
  virtual Screen& screen() = 0;
  virtual Keyboard& keyboard() = 0;
  // Puts the terminal's modes back; safe to call more than once.
  virtual void Restore() = 0;
};

std::unique_ptr<HostConsole> OpenHostConsole();

}  // namespace vork
