// What a calculation that handed back came to, in the menu program's words: the lines that
// say how it ended, its results and their flags, and the exit status they give. The menu
// program shows them and offers what comes next; the `vork` command prints them and ends.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "menu/area_search/area_search.h"
#include "menu/results/design_check.h"
#include "menu/project/project.h"
#include "menu/results/result_flags.h"
#include "menu/results/results_reader.h"
#include "menu/session/work_folder.h"

namespace vork::menu {

struct CalculationOutcome {
  int exit_status = 0;
  std::vector<std::string> lines;  // how it ended, as the engineer reads it
  std::optional<ResultsFile> results;  // the results file, when one was written
  std::vector<ResultFlag> flags;       // of the results
  std::optional<DesignCheck> check;    // the design checked against its basis, with results
  int more_demanding_node = 0;  // the node the demand-node check asked a recalculation with
  // Results read back and the project file written back: the whole set is there to bring back.
  bool complete = false;
  // The search that found the design area, where it was found so (its words are in `lines`).
  std::optional<AreaSearch> area_search;
};

// The outcome of the calculation whose hand-back status is `status`, read from the work folder
// (its results file, the network file it did or did not read, the project file it did or did
// not replace). An outcome without results ends with the words on the set the project's folder
// keeps. `message_shown`: a failed calculation's own message was shown on a screen
// since cleared, rather than standing above in plain lines. `date`, the day of the
// calculation ("2026-12-24"), ages the flow tests; empty: they are not aged.
CalculationOutcome ReadCalculationOutcome(const WorkFolder& folder, const Project& project,
                                          int status, bool message_shown,
                                          const std::string& date = "");

// The exit status a converged calculation's verdict gives.
int ExitStatusOf(const DesignCheck& check);

}  // namespace vork::menu
