// A sprinkler project as the menu program keeps it: nodes with elevations and sprinklers, the
// pipes, pumps and meters between them, the supplies, and how the network is to be calculated.
// Elevations and lengths in feet, diameters in inches, pressures in psi, flows in gpm.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "menu/project/fittings.h"

namespace vork::menu {

inline constexpr float kFeetPerPsi = 2.31f;  // feet of water column per psi

struct ProjectNode {
  int number = 0;
  float elevation = 0;  // ft
  float k_factor = 0;   // sprinkler K-factor, 0 where the node has no sprinkler
  float outflow = 0;    // other demand taken at the node (hose stream), gpm
  bool unusual_k_factor = false;  // a K-factor outside the usual range is meant
  float coverage = 0;   // sq ft the node's sprinkler protects; 0: the design basis's coverage
  // Whether the node's sprinkler flows in the calculation. A project describes every sprinkler
  // installed; those outside the design area stand closed and carry no water.
  bool open = true;
  // Where the node stands on the plan (ft east and north of the drawings' origin); a
  // description gives it on every node and supply or on none.
  bool placed = false;
  float x = 0, y = 0;

  bool OpenSprinkler() const { return k_factor != 0 && open; }
};

// A flow test of the water supply: the static pressure with no water flowing, and the residual
// pressure measured while the test flow ran.
struct FlowTest {
  float static_pressure = 0;    // psi
  float residual_pressure = 0;  // psi, at the test flow
  float flow = 0;               // gpm
  std::string location;         // where the test was made, as the engineer wrote it
  std::string date;             // "2026-11-03", or empty where the description gives none
};

// How a plain calculation takes a supply: held at its given pressure, or as the water supply its
// flow test describes (the operating point: the supply gives what its curve gives at the flow the
// system draws).
enum class SupplyModel { kPressure, kCurve };

struct Supply {
  int node = 0;
  float elevation = 0;  // ft
  float pressure = 0;   // residual pressure held at the connection in a plain calculation, psi
  std::optional<FlowTest> test;  // none: the project gives no water supply data
  float hose_allowance = 0;      // gpm added at the source for inside hose and outside hydrants
  // The allowance's parts where the design basis gives them; both 0 where the supply's own
  // hose_allowance gives the sum only.
  float hose_inside = 0;
  float hose_outside = 0;
  SupplyModel model = SupplyModel::kPressure;
  // In the network the calculation gets for the curve model: the supply is the node held at
  // the static pressure, and this is the described supply node it feeds through the curve
  // element. 0 in every other network.
  int curve_of = 0;
};

// kSupplyCurve: the element of the curve model between the node held at a flow test's static
// pressure and the supply node; the calculation takes it as a pipe whose friction loss is the
// fall of the test curve.
enum class ElementKind { kPipe, kPump, kMeter, kSupplyCurve };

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
  float design_pressure = 0;  // psi; 0 where not given: the design sprinkler's required pressure
  float design_k_factor = 0;  // 0: the K-factor of the design node's sprinkler
  float default_k_factor = 5.6f;
  int default_c_factor = 120;
  int default_schedule = 40;      // of pipes given by nominal size without a schedule
  float allowable_imbalance = 0.001f;  // psi; 0 selects the calculation's own limit
  float velocity_limit = 20;             // ft/s, flagged above
  float damping_factor = 0;       // 0 selects the default by network size
  float min_damping_factor = 0;
};

// The safety margin the authority asks for between the water supply and the demand.
struct Cushion {
  enum class Kind { kNone, kPsi, kPercent };
  Kind kind = Kind::kNone;
  float value = 0;  // psi, or percent of the available pressure
};

enum class SystemType { kNotGiven, kWet, kDry, kPreaction, kDeluge, kAntifreeze };

// What the design must meet: the hazard's density over the design area, the area each
// sprinkler protects, the least sprinkler pressure, the hose demand and the safety margin.
struct DesignBasis {
  std::string hazard;     // "light", "ordinary group 1" ... or the engineer's own text
  std::string occupancy;
  SystemType system = SystemType::kNotGiven;
  float density = 0;      // gpm per sq ft; 0 with area 0: no design basis is given
  float area = 0;         // sq ft of the design area
  float coverage = 0;     // sq ft per sprinkler; 0 where every open sprinkler gives its own
  float min_pressure = 7; // psi at any open sprinkler
  float hose_inside = 0;  // gpm
  float hose_outside = 0; // gpm
  Cushion cushion;
  int test_max_age = 12;  // months a flow test stays current
  // The design area is found by search: the place on the branch lines that asks the most of
  // the water supply. The sprinklers' `open` then stands for nothing.
  bool area_search = false;

  bool Given() const { return density > 0 && area > 0; }
};

// Who and what the calculation is for, as the summary sheet names them.
struct ProjectParties {
  std::string location, owner, building, designer, contractor, authority;
};

struct Project {
  std::string description;  // the text the project was read from, byte for byte
  std::string name;  // up to 8 letters and digits: the project files are NAME.VRK, NAME.OUT
  std::string title;
  ProjectParties parties;
  Calculation calculation;
  DesignBasis design;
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
