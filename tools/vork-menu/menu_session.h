// One start of the menu program. Started fresh (record 51 not in the calculation's outbound
// form) it prepares the project's calculation at once. Started by the calculation's hand-back
// it tells in words how the calculation ended, writes the printable report of a converged run
// beside the project and shows its report page by page, offers the recalculation the
// demand-node check asked for, and otherwise lets the user calculate again or end.
#pragma once

#include <string>
#include <vector>

#include "console/console.h"
#include "project.h"
#include "result_flags.h"
#include "results_reader.h"
#include "work_folder.h"

namespace vork::menu {

struct MenuAction {
  bool calculate = false;  // start the calculation program on the prepared hand-off files
  int exit_status = 0;
};

// Exit statuses of the menu program, for batch use.
inline constexpr int kExitConverged = 0;     // converged; a design node confirmed; no flag
inline constexpr int kExitProjectFault = 2;  // project refused, or it or a file could not be read
inline constexpr int kExitFailed = 3;        // the calculation failed or was aborted, or its
                                             // results were not brought back: the project's
                                             // folder holds its last completed set
inline constexpr int kExitNotConfirmed = 4;  // converged, but a more demanding node was found
                                             // and no recalculation followed
inline constexpr int kExitFlagged = 5;       // converged with a flag on the results

class MenuSession {
 public:
  // `paged`: the report is shown a screen at a time; otherwise it is written as plain lines.
  MenuSession(const WorkFolder& folder, Console& console, bool paged)
      : folder_(folder), console_(console), paged_(paged) {}

  MenuAction Run();

 private:
  MenuAction RunDialogue();
  // `design_node`: the node a recalculation takes as its design node, 0 for the description's.
  MenuAction Prepare(int design_node = 0);
  MenuAction AfterHandBack(int status);
  // Reports a converged calculation's results and brings its set back into the project's
  // folder when it is complete; the exit status of the outcome.
  int ShowCompleted(const Project& project, const std::string& results_bytes, int status);
  std::string ReportPageOf(const Project& project, const ResultsFile& results,
                           const std::vector<ResultFlag>& flags,
                           const std::vector<std::string>& outcome);
  void ShowLines(const std::vector<std::string>& lines);
  int16_t Ask(const std::string& prompt);

  const WorkFolder& folder_;
  Console& console_;
  bool paged_;
};

}  // namespace vork::menu
