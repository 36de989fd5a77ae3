// `vork new DIR [--name NAME]`: a new project in a new (or empty) folder, from the commented
// starter description, ready to be changed, checked and calculated.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

namespace vork::command {

// The project name a folder gives when none is named: its letters and digits in capitals, the
// first 8 of them; "PROJECT" when it has none.
std::string ProjectNameFor(const std::filesystem::path& folder);

// `name` empty: the folder's. 0 when made; 2 when the folder holds something already or the
// name is not 1 to 8 letters or digits.
int NewCommand(const std::string& folder, const std::string& name, std::FILE* out,
               std::FILE* err);

}  // namespace vork::command
