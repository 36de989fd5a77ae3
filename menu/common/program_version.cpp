// The name and version are the build's (VORK_PROGRAM_NAME and VORK_VERSION, set for this file
// alone, so that a new version recompiles one file).
#include "menu/common/program_version.h"

namespace vork::menu {

const char* ProgramName() { return VORK_PROGRAM_NAME; }
const char* ProgramVersion() { return VORK_VERSION; }

}  // namespace vork::menu
