// The table of exit statuses.
#include "menu/common/exit_status.h"

#include <array>

#include "menu/common/text.h"

namespace vork::menu {
namespace {

constexpr std::array kStatuses = {
    ExitStatus{kExitConverged, true,
               "converged; design adequate (or, without a design basis, supply check only with "
               "nothing failing); no warning"},
    ExitStatus{kExitProjectFault, false,
               "project refused: a check before calculating failed, or the description, "
               "project file or results file could not be read (the message names the file "
               "and line; a description's faults are all listed, up to 20)"},
    ExitStatus{kExitFailed, false,
               "the calculation failed or was aborted, or it did not complete (project file not "
               "written back) or its set could not be brought back: the project's folder holds "
               "its last completed set"},
    ExitStatus{kExitNotConfirmed, true,
               "converged, but the demand-node check found a more demanding node and no "
               "recalculation followed (Esc at either prompt): the design is not adequate, for "
               "this reason at least"},
    ExitStatus{kExitFlagged, true,
               "converged with a warning on the results (a velocity, the flow test's age, a "
               "pressure the project file cannot keep); the verdict as for 0"},
    ExitStatus{kExitNotAdequate, true,
               "converged: design not adequate, or without a design basis a failing check (the "
               "supply short or below the cushion, a pressure below 0, a sprinkler below its "
               "least pressure); the reasons are listed"},
};

}  // namespace

std::span<const ExitStatus> ExitStatuses() { return kStatuses; }

const ExitStatus* FindExitStatus(int status) {
  for (const ExitStatus& entry : kStatuses) {
    if (entry.status == status) return &entry;
  }
  return nullptr;
}

std::string ExitStatusLine(int status) {
  const ExitStatus* entry = FindExitStatus(status);
  return "EXIT STATUS " + std::to_string(status) + ": " +
         (entry != nullptr ? Upper(entry->meaning) : std::string("NOT ONE OF THE PROGRAM'S OWN"));
}

}  // namespace vork::menu
