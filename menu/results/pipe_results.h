// The elements of a calculation as the engineer described them, with their results: a pipe's
// nominal size, inside diameter, pipe length, fittings length, equivalent length and real
// C-factor from the project, its flow, velocity and friction loss from the results file.
#pragma once

#include <vector>

#include "menu/project/project.h"
#include "menu/results/results_reader.h"

namespace vork::menu {

struct PipeResult {
  int element = 0;  // number in the description (pipes, then pumps, then meters)
  int from = 0, to = 0;  // in the direction of the flow
  ElementKind kind = ElementKind::kPipe;
  float nominal = 0;  // in, 0 when not given
  int schedule = 0;   // 0 when the inside diameter was given
  float diameter = 0;
  float length = 0;             // ft of pipe
  float fittings_length = 0;    // ft equivalent to the fittings
  float equivalent_length = 0;  // ft, pipe and fittings
  int c_factor = 0;             // the pipe's real C-factor
  float flow = 0;               // gpm
  float velocity = 0;           // ft/s
  float friction_loss = 0;      // psi over the equivalent length
  float loss_per_foot = 0;      // psi per ft of equivalent length at the real C-factor
  // As the calculation had it: the length at the type code's C-factor, and that C-factor.
  float calculation_length = 0;
  int calculation_c_factor = 0;
};

// The kind's name for other programs (the exports): "pipe", "pump", "meter", "supply-curve".
const char* ElementKindName(ElementKind kind);

// One entry per element, in element order. Elements the project does not know (a results file
// of another project) keep the calculation's own length and C-factor.
std::vector<PipeResult> PipeResults(const ResultsFile& results, const Project& project);

}  // namespace vork::menu
