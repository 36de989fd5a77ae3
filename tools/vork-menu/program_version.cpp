// The version is the build's (VORK_VERSION, set for this file alone, so that a new version
// recompiles one file).
#include "program_version.h"

namespace vork::menu {

const char* ProgramVersion() { return VORK_VERSION; }

}  // namespace vork::menu
