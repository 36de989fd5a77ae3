// A generated network laid down as a project folder of the stand-in menu program: the
// description NAME.toml and the project file NAME.VRK, read back through the menu program's
// own reader so that a folder written is a folder it takes.
#pragma once

#include <filesystem>

#include "network_generator.h"

namespace vork::netgen {

// Creates `folder` when missing and writes both files; a std::runtime_error (with the menu
// program's message) when the menu program would refuse the project.
void WriteProjectFolder(const Network& network, const std::filesystem::path& folder);

}  // namespace vork::netgen
