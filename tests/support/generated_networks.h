// Generated sprinkler networks for the solver's tests and benchmarks: a network of the network
// generator, laid down as a project and prepared by the stand-in menu program as for a real
// calculation, and loaded into a run from the hand-off files the preparation left.
#pragma once

#include <string>
#include <unordered_set>

#include "driver/handoff_records.h"
#include "driver/run_state.h"
#include "network/load_network.h"
#include "network_generator.h"
#include "menu/session/prepare_calculation.h"
#include "project_folder.h"
#include "support/run_fixture.h"
#include "menu/session/work_folder.h"

namespace vork::testing {

inline const char* LayoutName(netgen::Layout layout) {
  switch (layout) {
    case netgen::Layout::kTree:
      return "tree";
    case netgen::Layout::kGrid:
      return "grid";
    case netgen::Layout::kLoop:
      return "loop";
  }
  return "?";
}

inline std::string OptionsName(const netgen::Options& options) {
  std::string name = std::string(LayoutName(options.layout)) + " of " +
                     std::to_string(options.nodes) + " nodes, seed " + std::to_string(options.seed);
  if (options.design_node_mode) name += ", design node";
  if (options.pumps > 0) name += ", " + std::to_string(options.pumps) + " pumps";
  if (options.meters > 0) name += ", " + std::to_string(options.meters) + " meters";
  if (options.number_from_supply) name += ", numbered from the supply";
  if (options.number_at_random) name += ", numbered at random";
  return name;
}

inline Drives DrivesOf(const std::filesystem::path& folder) {
  Drives drives;
  drives.CurrentDirectory = folder;
  drives.DriveFolders['C'] = folder;
  return drives;
}

// The calculation's parameters, its element table and network values as a run loads them from
// the hand-off files a preparation left in `folder`.
inline void LoadPreparedNetwork(Run& run, const std::filesystem::path& folder) {
  const Drives own = run.drives;
  run.drives = DrivesOf(folder);
  run.params = {};
  run.net = {};
  ReadCalcParameters(run, "C:VORK.TMP");
  CreateElementTable(run.net, run.params.ElementCount);
  LoadNetworkFile(run, "C:VORK.CAL");
  run.drives = own;
}

// The project folder of the generated network, prepared for a calculation: the description,
// the project file, VORK.TMP and VORK.CAL, the rows in the order of the generator's numbering,
// so that the calculation's tests and benchmarks keep the network files they always had.
class GeneratedNetwork {
 public:
  explicit GeneratedNetwork(const netgen::Options& options) : network_(netgen::Generate(options)) {
    netgen::WriteProjectFolder(network_, folder_.path());
    menu::PrepareCalculation(menu::WorkFolder(DrivesOf(folder_.path())), "", 0,
                             menu::NodeOrder::kAsNumbered);
  }

  const netgen::Network& network() const { return network_; }
  const std::filesystem::path& folder() const { return folder_.path(); }

  // The calculation's parameters, its element table and network values as the run loads them.
  // `start_offset` psi is added to the start estimate of every node whose head is solved for.
  void Load(Run& run, float start_offset = 0) const {
    LoadPreparedNetwork(run, folder_.path());
    if (start_offset == 0) return;
    ElementTable& t = run.net.Elements;
    std::unordered_set<float> solved;  // a row's own node is one whose head is solved for
    for (int16_t row = 1; row <= run.net.Values.RowCount; ++row) solved.insert(t.At(row, 1));
    for (int16_t row = 1; row <= run.net.Values.RowCount; ++row) {
      t.At(row, 6) += start_offset;
      if (solved.count(t.At(row, 2)) != 0) t.At(row, 9) += start_offset;
    }
  }

 private:
  netgen::Network network_;
  TempFolder folder_;
};

}  // namespace vork::testing
