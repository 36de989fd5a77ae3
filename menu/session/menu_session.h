// One start of the menu program. Started fresh (record 51 not in the calculation's outbound
// form) it prepares the project's calculation at once. Started by the calculation's hand-back
// it tells in words how the calculation ended, writes the printable report of a converged run
// beside the project and shows its report page by page, offers the recalculation the
// demand-node check asked for, and otherwise lets the user calculate again or end.
#pragma once

#include <string>
#include <vector>

#include "menu/session/calculation_outcome.h"
#include "console/console.h"
#include "menu/common/exit_status.h"
#include "menu/project/project.h"
#include "menu/session/result_set.h"
#include "menu/session/work_folder.h"

namespace vork::menu {

struct MenuAction {
  bool calculate = false;  // start the calculation program on the prepared hand-off files
  int exit_status = 0;
};

class MenuSession {
 public:
  // `paged`: the report is shown a screen at a time; otherwise it is written as plain lines.
  // `date`: the day of the calculation, "2026-12-24"; it ages the flow tests and dates the
  // report.
  // `area_search`: the design area is searched whatever the description says (the switch
  // --area-search); after a hand-back the calculations go on searching where the last did.
  MenuSession(const WorkFolder& folder, Console& console, bool paged,
              std::string date = CalculationDate(), bool area_search = false)
      : folder_(folder),
        console_(console),
        paged_(paged),
        date_(std::move(date)),
        area_search_(area_search) {}

  MenuAction Run();

 private:
  MenuAction RunDialogue();
  // `design_node`: the node a recalculation takes as its design node, 0 for the description's.
  // `read`: the project just read from its description, or nullptr to read it now (after a
  // prompt the engineer may have changed the description).
  MenuAction Prepare(int design_node = 0, const Project* read = nullptr);
  MenuAction AfterHandBack(int status);
  // Brings the set of a complete calculation (results file, project file, page, exports) back
  // into the project's folder, whole or not at all; the lines that say where it is, or why
  // nothing came back (and then the outcome's exit status says so too).
  std::vector<std::string> WriteResultSet(const Project& project, CalculationOutcome& outcome);
  void ShowLines(const std::vector<std::string>& lines);
  // Lines laid out for the screen already (ScreenLines).
  void ShowScreenLines(const std::vector<std::string>& lines);
  int16_t Ask(const std::string& prompt);

  const WorkFolder& folder_;
  Console& console_;
  bool paged_;
  std::string date_;
  bool area_search_;
};

}  // namespace vork::menu
