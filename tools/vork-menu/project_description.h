// The project description: the network and its calculation in a TOML text an engineer edits by
// hand. Reading checks everything a calculation needs and names the line of the first fault.
#pragma once

#include <string>

#include "project.h"

namespace vork::menu {

// Reads a description; every fault is a MenuError naming what is wrong and where.
Project ReadProjectDescription(const std::string& text);

}  // namespace vork::menu
