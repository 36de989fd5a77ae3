// Finding the calculation program. VORK_CALCULATION_FROM_BINDIR is the install folder of the
// calculation program relative to that of the programs, as the build's install rules lay them
// out (set for this file alone).
#include "menu/session/calculation_program.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace vork::menu {
namespace fs = std::filesystem;

fs::path OwnProgramFolder() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::current_path(ec) : self.parent_path();
}

fs::path InstalledCalculationProgram(const fs::path& program_folder) {
  return (program_folder / VORK_CALCULATION_FROM_BINDIR).lexically_normal();
}

fs::path FindCalculationProgram(std::initializer_list<fs::path> candidates) {
  if (const char* named = std::getenv("VORK_CALCULATION"); named != nullptr && *named != 0) {
    return named;
  }
  for (const fs::path& candidate : candidates) {
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return InstalledCalculationProgram(OwnProgramFolder());
}

}  // namespace vork::menu
