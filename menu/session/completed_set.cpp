// The completed set and the words for a calculation that brought none.
#include <utility>

#include "menu/session/completed_set.h"

#include "menu/handoff/handoff_files.h"
#include "menu/common/menu_error.h"
#include "menu/session/prepare_calculation.h"
#include "menu/results/results_reader.h"

namespace vork::menu {
namespace {

constexpr int kExitErrorTrapStatus = 1;  // the calculation's own end in its error trap

}  // namespace

std::vector<SetFile> CompletedSet(const WorkFolder& folder, const Project& project,
                                  std::vector<ResultSetFile> made) {
  std::vector<SetFile> set;
  for (const std::string& name : {ResultsFileName(project), ProjectFileName(project)}) {
    set.push_back({name, folder.Read(folder.InCalculation(name)).value_or("")});
  }
  for (ResultSetFile& file : made) set.push_back({file.name, std::move(file.bytes)});
  return set;
}

std::string KeptSetMessage(const WorkFolder& folder, const Project& project) {
  const std::string dir = folder.ProjectFolder().string();
  if (const auto when = folder.WrittenAt(folder.InProject(ResultsFileName(project)))) {
    return "THE RESULTS IN " + dir + " ARE THOSE OF THE LAST COMPLETED CALCULATION, " + *when +
           ".";
  }
  return "NO CALCULATION OF THIS PROJECT HAS COMPLETED: " + dir + " HOLDS NO RESULTS.";
}

std::optional<std::string> EndWithoutHandBack(const WorkFolder& folder, const Project& project,
                                              std::optional<int> exit_status) {
  const auto record = folder.ReadHandoffRecord();
  // No calculation prepared, or one that handed back: the calculation rewrites record 51 as it
  // hands back, and deletes VORK.TMP and VORK.CAL as it reads them.
  if (!record || ReadHandBackRecord(*record)) return std::nullopt;
  std::string at;
  const std::string results_name = folder.InCalculation(ResultsFileName(project));
  const auto results = folder.Read(results_name);
  if (folder.Read("C:VORK.TMP")) {
    at = "BEFORE IT READ ITS PARAMETERS C:VORK.TMP";
  } else if (folder.Read("C:VORK.CAL")) {
    at = "WHILE IT READ THE NETWORK C:VORK.CAL";
  } else if (!results) {
    at = "BEFORE IT WROTE ITS RESULTS FILE";
  } else {
    bool complete = true;
    try {
      ReadResultsFile(*results, ResultsFileName(project));
    } catch (const MenuError&) {
      complete = false;
    }
    if (!complete) {
      at = "WHILE IT WROTE ITS RESULTS FILE " + results_name + ", WHICH IS NOT COMPLETE";
    } else if (ProjectFileUntouched(folder, project)) {
      at = "WHILE IT WROTE THE PROJECT FILE " + folder.InCalculation(ProjectFileName(project));
    } else {
      at = "AFTER IT WROTE ITS FILES, BEFORE IT HANDED BACK";
    }
  }
  std::string how = "(ITS OWN LINE 'VORK9: ERROR n' STANDS ABOVE IT WHEN IT FAILED)";
  if (exit_status && *exit_status == kExitErrorTrapStatus) {
    how = "ON A FAULT OF ITS OWN (ITS LINE 'VORK9: ERROR n' STANDS ABOVE)";
  } else if (exit_status && *exit_status > 128) {
    how = "ENDED BY SIGNAL " + std::to_string(*exit_status - 128) +
          (*exit_status - 128 == 9 ? " (KILLED)" : "");
  }
  return "THE CALCULATION ENDED WITHOUT HANDING BACK, " + at + ", " + how +
         "; NOTHING WAS BROUGHT BACK.";
}

}  // namespace vork::menu
