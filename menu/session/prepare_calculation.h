// Preparing a calculation: the project description and the project file of the last completed
// calculation read, estimates added for nodes that have none, and the calculation's folder and
// the hand-off files laid down afresh: the project file the calculation starts from, record 51
// in its inbound form, VORK.TMP and VORK.CAL. Nothing in the project's own folder changes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "menu/area_search/area_search.h"
#include "menu/handoff/calculation_rows.h"
#include "menu/handoff/calculation_setup.h"
#include "menu/project/project.h"
#include "menu/project/project_description.h"
#include "menu/handoff/project_file.h"
#include "menu/session/work_folder.h"

namespace vork::menu {

struct PreparedCalculation {
  Project project;
  ProjectFileState state;
  CalculationSetup setup;
  CalculationRows rows;
  std::string project_file;  // the text of the project file the calculation starts from
  std::vector<std::string> warnings;  // of the checks before the calculation
  // The search that chose the design area, where it was found by search: the chosen place's
  // figures are those of this calculation, worked in memory before the calculation runs.
  std::optional<AreaSearch> area_search;
};

// The record of the last area search, beside the hand-off files.
inline constexpr char kAreaSearchRecordFile[] = "C:VORKAREA.JSN";

// The project of the work folder, as the network the calculation gets (a supply taken as its
// test curve with its static node and curve element, see supply_curve.h), with its project
// file: the last completed calculation's in the project's folder (a fresh one for a new
// project), or the one the calculation started from. At the hand-back the project comes from
// what the preparation kept of it in the calculation's folder, where the description is still
// byte for byte the one the preparation read.
Project ReadProject(const WorkFolder& folder);
// The same of a description file named by its host path.
Project ReadProjectDescriptionFile(const std::filesystem::path& path);
// A description file read with every fault it has, as the description gives the project (not
// yet the network the calculation gets). A MenuError when the file cannot be read.
DescriptionReading ReadDescriptionFile(const std::filesystem::path& path);
ProjectFileState ReadProjectState(const WorkFolder& folder, const Project& project);
ProjectFileState ReadCalculationState(const WorkFolder& folder, const Project& project);
// The project file of a new project: every node with its estimate from the supply outwards.
std::string NewProjectFileText(const Project& project);

// The project's next calculation as it would be prepared, with the project file of `folder`'s
// project folder, after the project's checks on `date` (as below); nothing is written. A
// MenuError when anything is amiss.
PreparedCalculation PlanCalculation(Project project, const WorkFolder& folder,
                                    std::string_view date = "", int design_node = 0,
                                    NodeOrder order = NodeOrder::kLittleFill,
                                    bool area_search = false);

// The same, for `prepared` holding the project and the state of its project file.
void PlanFromState(const WorkFolder& folder, std::string_view date,
                   PreparedCalculation& prepared, NodeOrder order = NodeOrder::kLittleFill);

// The hand-off files for the project's next calculation, after the project's checks on `date`
// (the day of the calculation, "2026-12-24"; empty: no check of dates); a recalculation the
// demand-node check asked for takes `design_node` as its design node. A MenuError when anything
// is amiss or a check refuses the project, a write-protected project file among them (it could
// never be replaced by the results); then no hand-off file has been written. `order` is the
// order of the calculation's rows (see calculation_rows.h).
//
// Where the description asks for the area search, or `area_search` does, the design area is
// searched first and the calculation is that of the place chosen, its record laid beside the
// hand-off files; a recalculation with a design node keeps the place the last search chose.
PreparedCalculation PrepareCalculation(const WorkFolder& folder, std::string_view date = "",
                                       int design_node = 0,
                                       NodeOrder order = NodeOrder::kLittleFill,
                                       bool area_search = false);
// The same of the project of `folder` read already (ReadProject).
PreparedCalculation PrepareCalculation(Project project, const WorkFolder& folder,
                                       std::string_view date = "", int design_node = 0,
                                       NodeOrder order = NodeOrder::kLittleFill,
                                       bool area_search = false);

// The project as the work folder's last calculation took it: with the area its search chose
// open where the search record is there.
Project ReadCalculatedProject(const WorkFolder& folder);
// The record of the last area search in the work folder; none without one.
std::optional<AreaSearch> ReadAreaSearch(const WorkFolder& folder);

// What the menu program says of a prepared calculation before it starts it: the project, the
// kind of calculation, the size of the network and the warnings of the checks.
std::vector<std::string> PreparationLines(const PreparedCalculation& prepared);

// Whether the calculation's project file is still the very file the preparation laid down: the
// calculation puts a new project file in its place whenever it writes the estimates back.
bool ProjectFileUntouched(const WorkFolder& folder, const Project& project);

std::string ProjectFileName(const Project& project);  // "TREE.VRK"
std::string ResultsFileName(const Project& project);  // "TREE.OUT"

}  // namespace vork::menu
