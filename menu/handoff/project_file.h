// The project file NAME.VRK: the node pressure estimates (hundredths of psi) that each
// calculation writes back, the supply record, and the design node a recalculation chose.
//
// Layout: line 1 "VORK PROJECT,NAME,A,B,1" (A node records, B lines per text block); text
// block 1 (title, design-node line); A node records of seven integers; a middle line; text
// block 2; two lines; the supply record (supply node, three zeros, flow, pressure); six lines.
#pragma once

#include <map>
#include <string>

#include "menu/project/project.h"

namespace vork::menu {

struct ProjectFileState {
  std::map<int, float> estimates;    // node -> pressure estimate, psi
  int recalculated_design_node = 0;  // design node chosen by the demand-node check, 0 for none
  int supply_flow = 0;               // gpm, as the last calculation rounded it
  int supply_pressure = 0;           // psi
};

// Reads a project file; a file without the layout above is a MenuError naming the line.
ProjectFileState ReadProjectFile(const std::string& bytes, const std::string& file_name);

// The project file for the project's nodes, in ascending node order, each with its estimate.
std::string ProjectFileText(const Project& project, const ProjectFileState& state);

}  // namespace vork::menu
