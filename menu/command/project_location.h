// The project a command names: a folder that holds one project description (*.toml), or the
// description itself. The results go beside the description.
#pragma once

#include <filesystem>
#include <string>

namespace vork::command {

struct ProjectLocation {
  std::filesystem::path folder;       // where the description is and the results go
  std::filesystem::path description;  // the NAME.toml file
};

// A MenuError naming what is missing when `given` is neither.
ProjectLocation LocateProject(const std::string& given);

// "tree.toml: " or "examples/tree/tree.toml: ": what a fault of the project is said after, as
// the command line named it.
std::string FaultPrefix(const std::string& given, const ProjectLocation& where);

}  // namespace vork::command
