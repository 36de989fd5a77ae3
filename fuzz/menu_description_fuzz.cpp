// Fuzz target: the stand-in menu program's reader of a project description (TOML). Every input
// is a project or a MenuError naming what is wrong.
#include "fuzz_support.h"
#include "menu_error.h"
#include "project_description.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    vork::menu::ReadProjectDescription(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const vork::menu::MenuError&) {
  }
  return 0;
}
