// The version of the engineer's programs, as the build gives it (the version of the package).
#pragma once

namespace vork::menu {

const char* ProgramVersion();

}  // namespace vork::menu
