// Everything one run owns: the hand-off values, the calculation parameters, the network, the
// iteration, the results' working values, the console and its iteration table. The driver's
// stages are functions over it; they hand the calculation only the parts it reads and writes.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "console/console.h"
#include "driver/iteration_table.h"
#include "files/drives.h"
#include "files/handoff_record.h"
#include "network/calc_parameters.h"
#include "network/element_table.h"
#include "results/results_state.h"
#include "solver/iteration_state.h"

namespace vork {

struct Run {
  Drives drives;
  Console console;

  std::string HandoffRecord;  // the 30 bytes read at start
  std::string ProgramDrive;   // one letter, or empty
  std::string DataDrive;
  int16_t ReturnStatus = 0;

  CalcParameters params;
  NetworkModel net;
  IterationState iter;
  ProgressTable progress;
  ResultsState results;
};

}  // namespace vork
