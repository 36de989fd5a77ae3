// The search for a file the run needs (the menu program): on its drives, then on a diskette.
#pragma once

#include <string>
#include <string_view>

namespace vork {

struct Run;

// The name under which the file was found: as given, on ProgramDrive, on DataDrive, or on the
// diskette the user puts into drive A. Esc in the dialogue ends the program.
std::string LocateFile(Run& run, std::string_view dos_name);

}  // namespace vork
