// The name and the version of the engineer's programs, as the build gives them (the package's),
// for every place that names them: the report's sheets, the exports, --version.
#pragma once

namespace vork::menu {

const char* ProgramName();
const char* ProgramVersion();

}  // namespace vork::menu
