// Small lookups of the results phase: which supply a node is, a supply's elevation, a
// sprinkler's K-factor. The row searches are answered by the indexes of results/row_index.h.
#pragma once

#include "network/calc_parameters.h"
#include "network/element_table.h"

namespace vork {

// 1, 2 or 3 for the first supply (in that order) that is the node, 0 for none.
inline int SupplyNumber(const NetworkValues& v, float node) {
  if (node == v.SupplyNode1) return 1;
  if (node == v.SupplyNode2) return 2;
  if (node == v.SupplyNode3) return 3;
  return 0;
}

// The elevation head (psi) of supply 1, 2 or 3.
inline float SupplyElevation(const CalcParameters& p, int supply) {
  return supply == 1 ? p.SupplyElevation1 : supply == 2 ? p.SupplyElevation2 : p.SupplyElevation3;
}

// A K-factor of exactly 1 on a row stands for the network's default sprinkler.
inline float SprinklerKFactor(const NetworkValues& v, float k_factor) {
  return k_factor == 1.0f ? v.DefaultKFactor : k_factor;
}

}  // namespace vork
