// Where the calculation program is, for the programs that start it: named by the environment
// variable VORK_CALCULATION; else in a given folder (a work folder's VORK9, or the build folder,
// where the programs are built side by side); else where the package installs it, found from
// the running program's own place, so that a package unpacked under any folder works as well.
#pragma once

#include <filesystem>
#include <initializer_list>

namespace vork::menu {

// The folder of the running program (/usr/bin for an installed one).
std::filesystem::path OwnProgramFolder();

// The installed calculation program beside an installed program's folder:
// <bin>/../libexec/vork9/vork9.
std::filesystem::path InstalledCalculationProgram(const std::filesystem::path& program_folder);

// The first of VORK_CALCULATION, the `candidates` that exist, and the installed calculation
// program; the last one even when it is not there, so that the message names where it was
// looked for.
std::filesystem::path FindCalculationProgram(
    std::initializer_list<std::filesystem::path> candidates);

}  // namespace vork::menu
