// Reading how a calculation ended from its hand-back status and the files it left.
#include "menu/session/calculation_outcome.h"

#include <filesystem>
#include <system_error>

#include "menu/common/own_thread.h"

#include "menu/report/area_search_report.h"
#include "menu/handoff/calculation_setup.h"
#include "menu/session/completed_set.h"
#include "menu/common/exit_status.h"
#include "menu/session/prepare_calculation.h"
#include "menu/results/results_report.h"
#include "menu/common/text.h"

namespace vork::menu {
namespace fs = std::filesystem;
namespace {

// The results file in the engineer's node order.
ResultsFile ReadInNodeOrder(const std::string& bytes, const std::string& file_name) {
  ResultsFile results = ReadResultsFile(bytes, file_name);
  PutInNodeOrder(results);
  return results;
}

void ReadConverged(const WorkFolder& folder, const Project& project, int status,
                   ResultsFile read, const std::string& date, CalculationOutcome& out) {
  out.results = std::move(read);
  const ResultsFile& results = *out.results;
  // The node and element tables, which the check and the report read, are made on threads of
  // their own while the flags are found; they read only the results and the project.
  using NodeTable = std::map<int, NodeResult>;
  using PipeTable = std::vector<PipeResult>;
  const auto make_nodes = [&results, &project] {
    return std::make_shared<const NodeTable>(NodeResults(results, &project));
  };
  const auto make_pipes = [&results, &project] {
    return std::make_shared<const PipeTable>(PipeResults(results, project));
  };
  std::future<std::shared_ptr<const NodeTable>> nodes = OnOwnThread(make_nodes);
  std::future<std::shared_ptr<const PipeTable>> pipes = OnOwnThread(make_pipes);
  out.flags =
      FindResultFlags(results, {project.design.min_pressure, project.calculation.velocity_limit});
  out.nodes = MadeOrMake(nodes, make_nodes);
  out.check = CheckDesign(project, results, date, out.flags, *out.nodes);
  out.exit_status = ExitStatusOf(*out.check);
  if (status < 0) {
    const LowestSprinkler lowest = FindLowestSprinkler(results);
    if (out.check->not_confirmed) {
      out.lines.push_back("CONVERGED. DESIGN NODE " + std::to_string(-status) + " KEPT: NODE " +
                          std::to_string(lowest.node) + " WAS FOUND MORE DEMANDING");
      out.lines.push_back("AND THE FINDING WAS IGNORED.");
    } else {
      out.lines.push_back("CONVERGED. DESIGN NODE " + std::to_string(-status) +
                          " CONFIRMED AS THE HYDRAULICALLY MOST DEMANDING NODE.");
    }
  } else {
    out.lines.push_back(results.header.calc_mode == 1
                            ? "CONVERGED. THE USER'S DESIGN NODE WAS KEPT AS CHOSEN."
                            : "CONVERGED.");
  }
  if ((out.area_search = ReadAreaSearch(folder))) {
    for (std::string& line : AreaSearchOutcomeLines(*out.area_search)) {
      out.lines.push_back(std::move(line));
    }
    // Places not compared leave the choice open to doubt: the engineer is warned.
    if (out.area_search->failed_count > 0) {
      out.check->warnings.push_back({0, 0, FailedPlacesText(*out.area_search)});
      out.exit_status = ExitStatusOf(*out.check);
    }
  }
  out.complete = !ProjectFileUntouched(folder, project);
  out.pipes = MadeOrMake(pipes, make_pipes);
  if (!out.complete) {
    out.lines.push_back("THE PROJECT FILE WAS NOT UPDATED: ITS PRESSURE ESTIMATES ARE STILL");
    out.lines.push_back("THE ONES THIS CALCULATION STARTED FROM.");
  }
}

}  // namespace

ResultsReadAhead ReadResultsAhead(const WorkFolder& folder) {
  ResultsReadAhead ahead;
  std::error_code ec;
  for (fs::directory_iterator entry(folder.CalculationFolder(), ec), end; !ec && entry != end;
       entry.increment(ec)) {
    const std::string name = Upper(entry->path().filename().string());
    if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".OUT") != 0) continue;
    if (!ahead.file_name.empty()) return {};  // more than one: the description says which
    ahead.file_name = name;
  }
  if (ahead.file_name.empty()) return {};
  const auto read = [&folder, name = ahead.file_name]() -> std::optional<ResultsFile> {
    const auto bytes = folder.Read(folder.InCalculation(name));
    if (!bytes) return std::nullopt;
    return ReadInNodeOrder(*bytes, name);
  };
  ahead.results = OnOwnThread(read);
  if (!ahead.results.valid()) return {};  // no thread to be had: read after the description
  return ahead;
}

int ExitStatusOf(const DesignCheck& check) {
  if (check.not_confirmed) return kExitNotConfirmed;
  if (!check.reasons.empty()) return kExitNotAdequate;
  if (!check.warnings.empty()) return kExitFlagged;
  return kExitConverged;
}

CalculationOutcome ReadCalculationOutcome(const WorkFolder& folder, const Project& project,
                                          int status, bool message_shown,
                                          const std::string& date, ResultsReadAhead* ahead) {
  CalculationOutcome out;
  if (status > 0) {
    const int design_node =
        SetUpCalculation(project, ReadCalculationState(folder, project)).design_node;
    out.exit_status = kExitNotConfirmed;
    out.more_demanding_node = status;
    out.lines = {"DESIGN NOT CONFIRMED: NODE " + std::to_string(status) +
                     " IS MORE DEMANDING THAN DESIGN NODE " + std::to_string(design_node),
                 "CONVERGED, BUT THE DEMAND-NODE CHECK FOUND NODE " + std::to_string(status) +
                     " MORE DEMANDING",
                 "THAN THE DESIGN NODE. A RECALCULATION WITH NODE " + std::to_string(status) +
                     " AS THE DESIGN NODE",
                 "WAS ASKED FOR; NO RESULTS WERE WRITTEN.", KeptSetMessage(folder, project)};
    return out;
  }
  if (ahead != nullptr && ahead->results.valid() && ahead->file_name == ResultsFileName(project)) {
    if (std::optional<ResultsFile> results = ahead->results.get()) {
      ReadConverged(folder, project, status, std::move(*results), date, out);
      return out;
    }
  }
  const auto bytes = folder.Read(folder.InCalculation(ResultsFileName(project)));
  if (bytes) {
    ReadConverged(folder, project, status, ReadInNodeOrder(*bytes, ResultsFileName(project)),
                  date, out);
    return out;
  }
  out.exit_status = kExitFailed;
  const bool network_unread = folder.Read("C:VORK.CAL").has_value();
  out.lines = {network_unread ? "THE CALCULATION WAS ABORTED BEFORE IT READ THE NETWORK."
                              : "THE CALCULATION FAILED OR WAS ABORTED: NO RESULTS WERE WRITTEN.",
               message_shown ? "ITS MESSAGE WAS SHOWN BEFORE IT HANDED BACK; THE PRESSURE "
                               "ESTIMATES ARE UNCHANGED."
                             : "ITS MESSAGE STANDS ABOVE; THE PRESSURE ESTIMATES ARE UNCHANGED.",
               KeptSetMessage(folder, project)};
  return out;
}

}  // namespace vork::menu
