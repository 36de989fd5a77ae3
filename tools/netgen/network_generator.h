// Generated sprinkler networks as projects of the stand-in menu program: tree systems (riser,
// cross main, branch lines), gridded systems (branch lines between two cross mains) and looped
// mains with branch lines, one or more systems fed from one underground supply main, with fire
// pumps and meters on request, for a plain or a design-node calculation. The same options and
// seed give the same project. Elevations and lengths in feet, diameters in inches, pressures
// in psi.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vork::netgen {

enum class Layout { kTree, kGrid, kLoop };

struct Options {
  Layout layout = Layout::kTree;
  int nodes = 100;  // every node, the supply included
  uint32_t seed = 1;
  bool design_node_mode = false;
  int pumps = 0;   // 0 to 5, one at the foot of each of the first risers
  int meters = 0;  // 0 to 5, one in each of the first risers
  std::string name = "NET";
  // The closed sprinklers and fittings outside the design area draw nothing, as in a design
  // calculation, and their dead ends stand still. By default each such node draws a trickle
  // instead, about 300 gpm over the whole network, as the generator's networks have always been
  // made, so that benchmarks and tests keep comparing the same networks.
  bool still_branches = false;
  // Nodes numbered from the supply outwards instead of from the far ends towards the supply,
  // or at random (the same seed, the same numbers). Taken in the order of its numbers, the
  // calculation of a tree numbered from the far ends makes no fill; from the supply, every
  // eliminated main node joins its neighbours. The stand-in orders the nodes for little fill
  // whatever the numbering; the calculation's own tests take the networks as numbered.
  bool number_from_supply = false;
  bool number_at_random = false;
  float allowable_imbalance = 0.01f;  // gpm
};

struct Node {
  int number = 0;
  float elevation = 0;
  float k_factor = 0;  // 0: a closed sprinkler or a fitting, outside the design area
  float outflow = 0;
};

enum class Link { kPipe, kPump, kMeter };

struct Element {
  Link kind = Link::kPipe;
  int from = 0, to = 0;  // a pump from suction to discharge, a meter from its lower end
  float diameter = 0, length = 0;
  int type = 1;
};

struct Network {
  Options options;
  std::string title;
  int supply = 0;
  float supply_elevation = 0, supply_pressure = 0;
  int design_node = 0;
  float design_pressure = 0;
  std::vector<Node> nodes;  // the supply first
  std::vector<Element> elements;
};

// Nodes and elements beyond what a calculation holds (16,382 elements, node numbers to 32,767
// without 10000) are a std::invalid_argument, as are options out of range.
Network Generate(const Options& options);

// The project description the stand-in reads (NAME.toml).
std::string ProjectDescription(const Network& network);

// Upper-case NAME of the project files.
std::string ProjectName(const Options& options);

}  // namespace vork::netgen
