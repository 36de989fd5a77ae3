// Fuzz target: the stand-in menu program's reader of a results file. Every input is a results
// file or a MenuError naming the line.
#include "fuzz_support.h"
#include "menu/common/menu_error.h"
#include "menu/results/results_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    vork::menu::ReadResultsFile(std::string(reinterpret_cast<const char*>(data), size), "P1.OUT");
  } catch (const vork::menu::MenuError&) {
  }
  return 0;
}
