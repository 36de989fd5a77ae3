// A prepared calculation run in this process, as the calculation program runs it on the hand-off
// files: the network loaded, the Newton iteration, the demand-node check, the results file and
// the project file rewritten with the new estimates; no file, screen or keyboard. Each run has
// its network and iteration state to itself, so that several may run at once on threads of
// their own. Given the same project, set-up, rows and project file, a run gives the results
// file and project file the calculation program writes, byte for byte.
#pragma once

#include <string>

#include "menu/handoff/calculation_rows.h"
#include "menu/handoff/calculation_setup.h"
#include "menu/project/project.h"

namespace vork::menu {

struct CalculationInMemory {
  bool converged = false;
  std::string failure;  // the calculation's message where it did not converge
  // The demand-node check's finding in a design-node calculation: the sprinkler found below
  // the design pressure, 0 for none. The results are written all the same, as after the
  // finding is passed over.
  int more_demanding_node = 0;
  int iterations = 0;  // of both tries
  std::string results_file;  // NAME.OUT
  std::string project_file;  // NAME.VRK with the new estimates and supply record
};

// `project_file`: the bytes of the project file the calculation starts from (its estimates
// stand in the rows already); `project_path` as the hand-off names it ("V:TREE").
// `most_iterations`: the calculation is given up after that many iterations of its tries
// (0: it runs to its own end, as the calculation program does).
CalculationInMemory CalculateInMemory(const Project& project, const CalculationSetup& setup,
                                      const CalculationRows& rows, const std::string& project_file,
                                      const std::string& project_path, int most_iterations = 0);

}  // namespace vork::menu
