// The search for the hydraulically most demanding design area: every place the installation
// standard allows on the branch lines is calculated with its sprinklers open and every other
// sprinkler closed, and the one that asks the most of the water supply is kept. In a
// design-node calculation each place holds its most demanding sprinkler at the pressure it
// needs, and the place needing the highest pressure at the source is kept; in a plain
// calculation (the supply held at its pressure, or at its operating point on the test curve)
// the place whose sprinklers keep the least margin over what they need. Places within 0.01 psi
// of each other go to the one farther from the supply along the pipes.
//
// The places are calculated side by side on every core, in chains along the branch lines: each
// calculation starts from the estimates of the place before it in its chain, the first of a
// chain from the project file's. The chains and their order are fixed, so the search gives the
// same answer on any number of threads.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "menu/area_search/design_areas.h"
#include "menu/project/project.h"
#include "menu/handoff/project_file.h"

namespace vork::menu {

// One place calculated.
struct AreaCandidate {
  std::vector<int> sprinklers;  // ascending
  int lines = 0;                // branch lines it takes
  int design_node = 0;          // a design-node calculation's most demanding sprinkler
  float source_flow = 0;        // gpm the system takes at the (first) supply
  float source_pressure = 0;    // psi there, as the report states it
  std::optional<float> safety_margin;  // psi: the water supply's, where it has a flow test
  float sprinkler_margin = 0;  // psi: the least any of its sprinklers has over what it needs
  double distance = 0;         // ft: the mean pipe-path length from the supply to its sprinklers
  int iterations = 0;          // of its calculations
  // The sprinkler furthest short of the pressure it needs (by more than 0.01 psi), 0 for none:
  // in a design-node calculation the more demanding sprinkler the design node moves to.
  int short_node = 0;
  std::string failure;  // why its calculation did not converge; empty when it did
};

struct AreaSearch {
  AreaRule rule;
  bool design_node = false;  // a design-node calculation: places ranked by source pressure
  int branch_lines = 0;
  size_t tried = 0;  // places calculated
  // The most demanding places, the chosen one first; the search keeps them all, its record
  // the first kRecordedCandidates.
  std::vector<AreaCandidate> ranked;
  // The places whose calculation did not converge, from the project file's estimates either:
  // they are not ranked, and the report says so. The record keeps the first
  // kRecordedCandidates.
  std::vector<AreaCandidate> failed;
  size_t failed_count = 0;
  double failed_farthest = 0;  // ft: the largest distance from the supply of a failed place
  int threads = 0;
  double seconds = 0;  // wall time of the search

  const AreaCandidate& chosen() const { return ranked.front(); }
};

inline constexpr size_t kRecordedCandidates = 10;

struct AreaSearchOptions {
  int threads = 0;  // 0: one for each core
};

// The places of `project` (the network calculated, sprinklers open or closed as they may be)
// calculated from the estimates of `state`. A MenuError when the project cannot be searched
// (no design basis, no plan, too few sprinklers, sprinklers not in lines, no place for the
// area, no place whose calculation converges); the message says why and where.
AreaSearch SearchDesignArea(const Project& project, const ProjectFileState& state,
                            const AreaSearchOptions& options = {});

struct DesignCheck;
// The place's figures from the check of its results: the source's flow and pressure, the
// margins, the sprinkler found short.
void TakeFigures(const DesignCheck& check, AreaCandidate& candidate);

// The project with `sprinklers` open and every other sprinkler closed; in a design-node
// calculation `design_node` the design node, chosen by the program at its sprinkler's pressure.
Project WithDesignArea(Project project, const std::vector<int>& sprinklers, int design_node);

// A design-node project whose design node the search is to choose, with the sprinkler farthest
// from the supply along the pipes as its design node for the while (the estimates of a new
// project rise from it); any other project as it is.
Project WithProvisionalDesignNode(Project project);

// What the menu program says of a search: the places tried and the one chosen.
std::vector<std::string> AreaSearchLines(const AreaSearch& search);

// "3 PLACES OF THE DESIGN AREA DID NOT CONVERGE AND WERE NOT COMPARED, THE FIRST ...": where
// the search has failed places.
std::string FailedPlacesText(const AreaSearch& search);

// The search's record, kept beside the hand-off files for the report after the hand-back.
std::string AreaSearchRecordText(const AreaSearch& search);
// A MenuError when the text is not such a record.
AreaSearch ReadAreaSearchRecord(const std::string& text);

}  // namespace vork::menu
