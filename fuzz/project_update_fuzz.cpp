// Fuzz target: the project-file update on a solved network of four rows. Whatever the file
// holds, the update either faults with the old file in place, byte for byte, or replaces it by a
// file of whole lines; the copy never stays behind.
// Input: the project file P1.VRK.
#include <algorithm>

#include "common/fault.h"
#include "common/run_end.h"
#include "driver/results_stage.h"
#include "fuzz_support.h"

using namespace vork;

namespace {

// Own node, far node, total head, elevation head, head at the far node and flow of each row:
// supply 1 at node 1 (elevation 1.5 psi), node 2 at 45.67 psi, the design node 12 above the
// field's ceiling.
constexpr int kColumns[] = {1, 2, 6, 7, 9, 12};
constexpr float kRows[][6] = {{1, 2, 60, 0, 70, 1233.5f},
                              {2, 1, 47.67f, 2, 58, -1233.5f},
                              {2, 12, 347.67f, 2, 20, 30},
                              {12, 2, 20, 30, 47.67f, -30}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::FuzzFolder& folder = fuzz::FuzzFolder::Get();
  folder.Empty();
  const std::string project(reinterpret_cast<const char*>(data), size);
  folder.Write("P1.VRK", project);
  fuzz::FuzzRun f;
  Run& run = f.run;
  run.params.ProjectPath = "P1";
  run.params.SupplyElevation1 = 1.5f;
  run.net.Elements = ElementTable(6);
  for (int row = 1; row <= 4; ++row) {
    for (int i = 0; i < 6; ++i) run.net.Elements.At(row, kColumns[i]) = kRows[row - 1][i];
  }
  run.net.Values.RowCount = 4;
  run.net.Values.SupplyNode1 = 1;
  run.net.Values.SupplyNode2 = 3;
  run.net.Values.DesignNode = 12;
  run.net.Values.DesignPressure = 7.25f;
  bool replaced = false;
  try {
    UpdatePressureEstimates(run);
    replaced = true;
  } catch (const Fault&) {
  }
  if (folder.Names() != std::vector<std::string>{"P1.VRK"}) fuzz::Broken("files left beside it");
  const std::string after = folder.Read("P1.VRK");
  if (!replaced && after != project) fuzz::Broken("project file changed by a failed update");
  if (replaced && (after.size() < 2 || after.compare(after.size() - 2, 2, "\r\n") != 0)) {
    fuzz::Broken("rewritten project file does not end in a line end");
  }
  return 0;
}
