// One start of the menu program. Started fresh (record 51 not in the calculation's outbound
// form) it prepares the project's calculation at once. Started by the calculation's hand-back
// it tells in words how the calculation ended, writes the printable report of a converged run
// beside the project and shows its report page by page, offers the recalculation the
// demand-node check asked for, and otherwise lets the user calculate again or end.
#pragma once

#include <string>
#include <vector>

#include "console/console.h"
#include "design_check.h"
#include "project.h"
#include "results_reader.h"
#include "work_folder.h"

namespace vork::menu {

struct MenuAction {
  bool calculate = false;  // start the calculation program on the prepared hand-off files
  int exit_status = 0;
};

// Exit statuses of the menu program, for batch use.
inline constexpr int kExitConverged = 0;     // converged; the design adequate (or, without a
                                             // design basis, nothing found); no warning
inline constexpr int kExitProjectFault = 2;  // project refused, or it or a file could not be read
inline constexpr int kExitFailed = 3;        // the calculation failed or was aborted: no results
inline constexpr int kExitNotConfirmed = 4;  // converged, but a more demanding node was found
                                             // and no recalculation followed: not adequate
inline constexpr int kExitFlagged = 5;       // converged with a warning, the verdict unchanged
inline constexpr int kExitNotAdequate = 6;   // converged: design not adequate (without a design
                                             // basis: the supply check or the results fail)

// The exit status of a converged calculation's verdict.
int ExitStatusOf(const DesignCheck& check);

// The day of the calculation, "2026-12-24": VORK_DATE when it holds a date of that form (for
// reports made again as they were, and tests), else the engineer's clock.
std::string CalculationDate();
class MenuSession {
 public:
  // `paged`: the report is shown a screen at a time; otherwise it is written as plain lines.
  MenuSession(const WorkFolder& folder, Console& console, bool paged,
              std::string date = CalculationDate())
      : folder_(folder), console_(console), paged_(paged), date_(std::move(date)) {}

  MenuAction Run();

 private:
  MenuAction RunDialogue();
  MenuAction Prepare();
  MenuAction AfterHandBack(int status);
  // Writes the printable report beside the project; the line that says where it is, or why not.
  std::string WriteReportPage(const Project& project, const ResultsFile& results,
                              const DesignCheck& check, const std::vector<std::string>& outcome);
  void ShowLines(const std::vector<std::string>& lines);
  int16_t Ask(const std::string& prompt);

  const WorkFolder& folder_;
  Console& console_;
  bool paged_;
  std::string date_;
};

}  // namespace vork::menu
