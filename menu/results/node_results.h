// The node table of a converged calculation, read out of its results file: one entry per node
// in node-number order with its elevation, pressure, sprinkler and outflow.
#pragma once

#include <map>
#include <string>

#include "menu/project/project.h"
#include "menu/results/results_reader.h"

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

// With the project calculated, the static node of a supply taken as its test curve is "TEST
// CURVE" and the supply node it feeds "SUPPLY".
std::map<int, NodeResult> NodeResults(const ResultsFile& results,
                                      const Project* project = nullptr);

// The role's name for other programs (the exports): "supply", "design", "test-curve", or empty.
std::string RoleName(const NodeResult& node);

// The pressure lost rising from one node to another (negative: gained falling), psi.
float ElevationHead(const NodeResult& from, const NodeResult& to);

}  // namespace vork::menu
