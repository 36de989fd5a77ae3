// The error trap's two lines: a line end, then "VORK9:  ERROR " and the number.
#include "driver/error_trap.h"

#include "common/number_text.h"
#include "console/screen.h"

namespace vork {

void ErrorTrap(Screen& screen, int16_t error_number) {
  screen.WriteLine("");
  screen.WriteLine("VORK9:  ERROR " + IntegerItem(error_number));
  screen.Flush();
}

}  // namespace vork
