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
#include "results_reader.h"
#include "water_supply.h"
#include "work_folder.h"

namespace vork::menu {

struct MenuAction {
  bool calculate = false;  // start the calculation program on the prepared hand-off files
  int exit_status = 0;
};

inline constexpr int kExitProjectFault = 2;  // the project could not be prepared or read

class MenuSession {
 public:
  // `paged`: the report is shown a screen at a time; otherwise it is written as plain lines.
  MenuSession(const WorkFolder& folder, Console& console, bool paged)
      : folder_(folder), console_(console), paged_(paged) {}

  MenuAction Run();

 private:
  MenuAction Prepare();
  MenuAction AfterHandBack(int status);
  // Writes the printable report beside the project; the line that says where it is, or why not.
  std::string WriteReportPage(const Project& project, const ResultsFile& results,
                              const std::vector<SupplyDemand>& demands,
                              const std::vector<std::string>& outcome);
  void ShowLines(const std::vector<std::string>& lines);
  int16_t Ask(const std::string& prompt);

  const WorkFolder& folder_;
  Console& console_;
  bool paged_;
};

}  // namespace vork::menu
