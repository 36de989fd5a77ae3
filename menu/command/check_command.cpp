// Checking a project without calculating it. The stages run as far as they can: the
// description is read first, with every fault it has (a fault there leaves nothing to check
// further); then every check before calculating, each on its own; then, when those pass, the
// project file, the design node and the network as the calculation would get them.
#include "menu/command/check_command.h"

#include <vector>

#include "menu/common/exit_status.h"
#include "menu/common/menu_error.h"
#include "menu/session/prepare_calculation.h"
#include "menu/project/project_checks.h"
#include "menu/command/project_location.h"
#include "menu/session/result_set.h"
#include "menu/project/supply_curve.h"
#include "menu/common/text.h"
#include "menu/session/work_folder.h"

namespace vork::command {

int CheckCommand(const std::string& given, std::FILE* out, std::FILE* err) {
  std::vector<std::string> faults;
  std::vector<std::string> said;
  std::string prefix;
  try {
    const ProjectLocation where = LocateProject(given);
    prefix = FaultPrefix(given, where);
    const menu::DescriptionReading reading = menu::ReadDescriptionFile(where.description);
    for (const menu::DescriptionFault& fault : reading.faults) faults.push_back(fault.Text());
    if (reading.unlisted_faults > 0) {
      faults.push_back("AND " + std::to_string(reading.unlisted_faults) +
                       " MORE, SHOWN ONCE THESE ARE MENDED");
    }
    const std::string date = menu::CalculationDate();
    const menu::Project project =
        reading.Refused() ? menu::Project{} : menu::NetworkForCalculation(reading.project);
    if (!reading.Refused()) faults = menu::ProjectRefusals(project, date);
    if (faults.empty()) {
      const menu::PreparedCalculation plan = menu::PlanCalculation(
          project, menu::WorkFolder(menu::DrivesOfFolder(where.folder)), date);
      // The preparation's lines: the project, the kind of calculation, the size, the warnings.
      said = menu::PreparationLines(plan);
      said[2] = std::to_string(project.nodes.size()) + " NODES, " +
                std::to_string(project.elements.size()) + " ELEMENTS, " +
                std::to_string(plan.rows.rows.size()) + " ELEMENT ROWS: READY TO CALCULATE";
    }
  } catch (const menu::MenuError& error) {
    faults.push_back(error.what());
  }
  for (const std::string& fault : faults) {
    for (const std::string& line : menu::SplitLines(fault)) {
      std::fprintf(err, "%s\n", menu::Printable(prefix + line).c_str());
    }
  }
  if (!faults.empty()) {
    std::fprintf(err, "%zu FAULT%s: THE PROJECT CANNOT BE CALCULATED\n", faults.size(),
                 faults.size() == 1 ? "" : "S");
    return menu::kExitProjectFault;
  }
  for (const std::string& line : said) {
    std::fprintf(out, "%s\n", menu::Printable(line).c_str());
  }
  return menu::kExitConverged;
}

}  // namespace vork::command
