// The design checked against its basis, from a converged calculation: every open sprinkler
// against the flow and pressure it needs, the open sprinklers against the design area, each
// water supply against the demand and the cushion, the pressures and the demand-node finding;
// and the one verdict all of it gives, with its reasons numbered. The terminal's report, the
// printable page and the exit status all read the verdict from here, so that they cannot tell
// different stories.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "menu/project/design_requirements.h"
#include "menu/project/project.h"
#include "menu/results/node_results.h"
#include "menu/results/result_flags.h"
#include "menu/results/results_reader.h"
#include "menu/results/water_supply.h"

namespace vork::menu {

enum class VerdictKind { kAdequate, kNotAdequate, kSupplyCheckOnly };

// One open sprinkler of the results against what the design basis asks of it.
struct SprinklerCheck {
  int node = 0;
  float k_factor = 0;
  float coverage = 0;  // sq ft; 0 without a design basis
  SprinklerRequirement required;
  float flow = 0;      // gpm, as calculated
  float pressure = 0;  // psi
  bool design = false;  // the design sprinkler of a design-node calculation

  bool MeetsFlow() const { return flow >= required.flow - kFlowTolerance; }
  bool MeetsPressure() const { return pressure >= required.pressure - kPressureTolerance; }
  bool Meets() const { return MeetsFlow() && MeetsPressure(); }
};

// A reason of the verdict, or a warning, and the node or element it stands at (0 for none).
struct Finding {
  int node = 0;
  int element = 0;
  std::string text;
};

struct DesignCheck {
  DesignBasis basis;
  bool design_node_calculation = false;
  std::vector<SupplyDemand> supplies;
  std::vector<SprinklerCheck> sprinklers;  // every open sprinkler, in the results' order
  int sprinklers_needed = 0;  // for the design area at the basis's coverage; 0: by coverages
  float covered_area = 0;     // sq ft: the open sprinklers' coverages added up
  float open_flow = 0;        // gpm discharged by all open sprinklers
  float area_flow = 0;        // gpm: density x area
  VerdictKind verdict = VerdictKind::kSupplyCheckOnly;
  // Why the design is not adequate (without a design basis: what the supply check found),
  // numbered from 1 in this order.
  std::vector<Finding> reasons;
  // Shown beside the verdict without changing it: velocities, old flow tests, pressures the
  // project file cannot keep.
  std::vector<Finding> warnings;
  bool not_confirmed = false;  // the demand-node finding was passed over

  // "DESIGN ADEQUATE", "DESIGN NOT ADEQUATE" or "SUPPLY CHECK ONLY: NO DESIGN BASIS GIVEN".
  std::string Headline() const;
  // The reasons as "1. ...", "2. ...".
  std::vector<std::string> NumberedReasons() const;
};

// The verdict as the terminal gives it after the outcome: the headline (with a colon where
// reasons follow) and the numbered reasons, indented.
std::vector<std::string> VerdictLines(const DesignCheck& check);

// `date`, the day of the calculation as "2026-12-24", ages the flow tests; empty: not aged.
DesignCheck CheckDesign(const Project& project, const ResultsFile& results,
                        std::string_view date);
// The same with the flags of the results (FindResultFlags with the project's limits) and their
// node table (NodeResults) where they are found already: the report needs both too.
DesignCheck CheckDesign(const Project& project, const ResultsFile& results,
                        std::string_view date, const std::vector<ResultFlag>& flags,
                        const std::map<int, NodeResult>& nodes);

// Whether a flow test made on `test_date` is older than `months` months on `date` (both
// "2026-12-24").
bool OlderThanMonths(std::string_view test_date, std::string_view date, int months);

// "LIGHT HAZARD, WET SYSTEM, OFFICES": what the basis is for; empty where nothing is given.
std::string HazardText(const DesignBasis& basis);
std::string SystemName(SystemType system);  // "wet" ..., empty where not given
std::string CushionText(const Cushion& cushion);  // "5 PSI", "10 PERCENT", "NOT ASKED"

}  // namespace vork::menu
