// The set of files a completed calculation brings back into the project's folder (results
// file, project file, and the page and exports made from them), and the words for a
// calculation that brought nothing back.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "menu/project/project.h"
#include "menu/session/result_set.h"
#include "menu/session/work_folder.h"

namespace vork::menu {

// The set of a completed calculation: its results file and its project file as the
// calculation left them in its folder, then the page and the exports made from them (their
// bytes moved into the set, so that a large set stands in memory once).
std::vector<SetFile> CompletedSet(const WorkFolder& folder, const Project& project,
                                  std::vector<ResultSetFile> made);

// "THE RESULTS IN dir ARE THOSE OF THE LAST COMPLETED CALCULATION, 2026-12-24 14:05.", or that
// the folder holds none, for a project no calculation has completed yet.
std::string KeptSetMessage(const WorkFolder& folder, const Project& project);

// How the last calculation ended when it never handed back (its error trap, a kill, a full
// disk): the file it was at, from what it left in its folder, and how it ended when its exit
// status is known; none when it handed back, or no calculation was prepared.
std::optional<std::string> EndWithoutHandBack(const WorkFolder& folder, const Project& project,
                                              std::optional<int> exit_status = std::nullopt);

}  // namespace vork::menu
