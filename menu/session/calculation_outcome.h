// What a calculation that handed back came to, in the menu program's words: the lines that
// say how it ended, its results and their flags, and the exit status they give. The menu
// program shows them and offers what comes next; the `vork` command prints them and ends.
#pragma once

#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "menu/area_search/area_search.h"
#include "menu/results/design_check.h"
#include "menu/results/node_results.h"
#include "menu/results/pipe_results.h"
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
  // The node table (NodeResults with the project) and the element table (PipeResults) of the
  // results, made while they were checked, for the report and the exports.
  std::shared_ptr<const std::map<int, NodeResult>> nodes;
  std::shared_ptr<const std::vector<PipeResult>> pipes;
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
//
// `ahead`, where given, is the results file read while the description was: taken where it is
// the project's.
struct ResultsReadAhead;
CalculationOutcome ReadCalculationOutcome(const WorkFolder& folder, const Project& project,
                                          int status, bool message_shown,
                                          const std::string& date = "",
                                          ResultsReadAhead* ahead = nullptr);

// The results file read and put in the engineer's node order on a thread of its own, while the
// description is read (which alone names the project, and so the file): the one results file
// the calculation's folder holds, under the name it has there. Its fault, where it has one, is
// raised where the outcome takes it.
struct ResultsReadAhead {
  std::string file_name;  // "TREE.OUT"; empty where the folder holds no one results file
  std::future<std::optional<ResultsFile>> results;  // none where the file went meanwhile
};
ResultsReadAhead ReadResultsAhead(const WorkFolder& folder);

// The exit status a converged calculation's verdict gives.
int ExitStatusOf(const DesignCheck& check);

}  // namespace vork::menu
