// The node and element tables of a converged calculation, read out of its results file: one
// entry per node in node-number order, one per element in element-number order, each element
// with its flow direction, its pipe data and the pressures at its two ends.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "results_reader.h"

namespace vork::menu {

struct NodeResult {
  int number = 0;
  float elevation = 0;  // ft
  float pressure = 0;   // psi
  float k_factor = 0;   // of the node's sprinkler, 0 where it has none
  float sprinkler = 0;  // sprinkler discharge, gpm
  float outflow = 0;    // other demand at the node, gpm
  std::string role;     // "SUPPLY", "DESIGN" or empty
};

enum class ElementResultKind { kPipe, kPump, kMeter };

struct ElementResult {
  int number = 0;  // the element's number in the project description
  ElementResultKind kind = ElementResultKind::kPipe;
  int from = 0;  // the flow runs from this node ...
  int to = 0;    // ... to this one
  float flow = 0;  // gpm, 0 or above
  // Pipe values as the calculation took them; 0 for a pump or a meter.
  float diameter = 0;       // inside, in
  float length = 0;         // ft
  float c_factor = 0;       // Hazen-Williams C
  float velocity = 0;       // ft/s, 0 or above
  float loss_per_foot = 0;  // psi per ft
  float friction_loss = 0;  // psi over the length
  float elevation_head = 0;  // psi lost rising from `from` to `to` (negative: gained falling)
  float pressure_from = 0;   // psi
  float pressure_to = 0;     // psi
};

std::map<int, NodeResult> NodeResults(const ResultsFile& results);
// Ascending element numbers; each element once, as its first line in the file gives it.
std::vector<ElementResult> ElementResults(const ResultsFile& results);

}  // namespace vork::menu
