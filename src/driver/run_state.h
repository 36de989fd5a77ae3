// Everything one run owns: the hand-off values, the calculation parameters, the network, the
// iteration, the results' working values and the console. Stages are functions over it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "console/console.h"
#include "files/drives.h"
#include "network/element_table.h"
#include "results/results_state.h"
#include "solver/iteration_state.h"

namespace vork {

// The 17 items of VORK.TMP, in file order.
struct CalcParameters {
  int16_t SacMode = 0;
  std::string ColourCodes;
  std::string BaseColourCode;
  std::string ProjectTitle;
  std::string ProjectPath;
  int16_t ElementCount = 0;
  int16_t TmpItem7 = 0;
  int16_t TmpItem8 = 0;
  float DesignNodeElevation = 0;
  float SupplyElevation1 = 0, SupplyElevation2 = 0, SupplyElevation3 = 0;
  float DampingFactor = 0;     // changed by the step control and the damping entry
  float MinDampingFactor = 0;  // likewise
  float ReservedNodeAlias = 0;
  int16_t UserSelectedNode = 0;
  int16_t DefaultCFactor = 0;
};

// Record 51 of VORK.DEF: 28 bytes of text and two bytes kept as read.
inline constexpr int kHandoffRecordNumber = 51;
inline constexpr int kHandoffRecordSize = 30;
inline constexpr int kHandoffTextSize = 28;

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
