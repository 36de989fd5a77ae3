// A sprinkler project as the menu program keeps it: nodes with elevations and sprinklers, the
// pipes, pumps and meters between them, the supplies, and how the network is to be calculated.
// Elevations and lengths in feet, diameters in inches, pressures in psi, flows in gpm.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "fittings.h"

namespace vork::menu {

inline constexpr float kFeetPerPsi = 2.31f;  // feet of water column per psi

struct ProjectNode {
  int number = 0;
  float elevation = 0;  // ft
  float k_factor = 0;   // sprinkler K-factor, 0 where the node has no sprinkler
  float outflow = 0;    // other demand taken at the node (hose stream), gpm
  bool unusual_k_factor = false;  // a K-factor outside the usual range is meant
};

// A flow test of the water supply: the static pressure with no water flowing, and the residual
// pressure measured while the test flow ran.
struct FlowTest {
  float static_pressure = 0;    // psi
  float residual_pressure = 0;  // psi, at the test flow
  float flow = 0;               // gpm
  std::string location;         // where the test was made, as the engineer wrote it
  std::string date;
};

struct Supply {
  int node = 0;
  float elevation = 0;  // ft
  float pressure = 0;   // residual pressure held at the connection in a plain calculation, psi
  std::optional<FlowTest> test;  // none: the project gives no water supply data
  float hose_allowance = 0;      // gpm added at the source for inside hose and outside hydrants
};

enum class ElementKind { kPipe, kPump, kMeter };

// One element between two nodes. A pump runs from its suction node (`from`) to its discharge
// node (`to`); a meter from its lower-numbered end (`from`) to its higher-numbered end (`to`).
// `device` counts pumps and meters from 1.
//
// A pipe as the engineer gave it (nominal size and schedule or inside diameter, its real
// C-factor, its length and its fittings) and as the calculation gets it: the type code of the
// C-factor nearest the real one, and the equivalent length (pipe and fittings) scaled so that
// the type code's C-factor gives the friction loss of the real one.
struct ProjectElement {
  ElementKind kind = ElementKind::kPipe;
  int from = 0;
  int to = 0;
  float diameter = 0;     // inside diameter, in
  float nominal = 0;      // nominal size, in; 0 when only the inside diameter is given
  int schedule = 0;       // steel schedule (10, 40) the inside diameter came from; 0 for none
  int c_factor = 0;       // the pipe's real Hazen-Williams C-factor
  float length = 0;       // ft of pipe
  std::vector<FittingCount> fittings;
  float fittings_length = 0;    // ft of this pipe whose loss equals that of its fittings
  float equivalent_length = 0;  // length + fittings_length, ft at the real C-factor
  int type = 0;                 // type code the calculation gets (1 to 11)
  float calculation_length = 0; // equivalent length at the type code's C-factor, ft
  int device = 0;
};

// A pump's straight characteristic through its churn pressure (no flow) and its rated point.
struct Pump {
  float churn_pressure = 0;  // boost at zero flow, psi
  float rated_flow = 0;      // gpm
  float rated_pressure = 0;  // boost at the rated flow, psi
  float FlowAtZeroBoost() const;
  float Slope() const;  // gpm per psi of boost, negative
};

struct Meter {
  float loss = 0;  // head loss at the reference flow, psi
  float flow = 0;  // reference flow, gpm
};

enum class CalcKind { kPlain, kDesignNode };

struct Calculation {
  CalcKind kind = CalcKind::kPlain;
  int design_node = 0;
  bool design_node_chosen_by_user = false;
  float design_pressure = 0;  // psi
  float design_k_factor = 0;  // 0: the K-factor of the design node's sprinkler
  float design_area = 0;      // sq ft of the design area, 0 where the project gives none
  float design_density = 0;   // gpm per sq ft over the design area, 0 where none is given
  float default_k_factor = 5.6f;
  int default_c_factor = 120;
  int default_schedule = 40;      // of pipes given by nominal size without a schedule
  float allowable_imbalance = 0.001f;  // psi; 0 selects the calculation's own limit
  float minimum_sprinkler_pressure = 7;  // psi, flagged below in a plain calculation
  float velocity_limit = 20;             // ft/s, flagged above
  float damping_factor = 0;       // 0 selects the default by network size
  float min_damping_factor = 0;
};

struct Project {
  std::string name;  // up to 8 letters and digits: the project files are NAME.VRK, NAME.OUT
  std::string title;
  Calculation calculation;
  std::vector<Supply> supplies;
  std::vector<ProjectNode> nodes;  // every node, supplies included
  std::vector<ProjectElement> elements;
  std::vector<Pump> pumps;
  std::vector<Meter> meters;

  // Searches of the lists, for a look-up or two: a stage that looks up every node or row builds
  // a NetworkIndex, which answers the same.
  const ProjectNode* FindNode(int number) const;
  const Supply* FindSupply(int number) const;
  // Elements that have the node at one of their ends, in description order.
  std::vector<int> ElementsAt(int node) const;
};

}  // namespace vork::menu
