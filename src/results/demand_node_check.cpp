// The demand-node check after a design-node calculation: a sprinkler more than 0.01 psi short
// of the design pressure shows that the design node was not the hydraulically most demanding
// one, and the user chooses between a recalculation and going on.
#include "results/demand_node_check.h"

#include "common/conversions.h"
#include "common/number_text.h"
#include "console/print.h"
#include "console/prompts.h"
#include "driver/run_state.h"

namespace vork {
namespace {

constexpr float kHmdTolerance = 0.01f;  // psi a sprinkler may lie below the reference
constexpr int16_t kMessageRow = 24;
constexpr int16_t kPromptRow = 25;
constexpr int16_t kMessageColumn = 3;

// Running minimum over the sprinklers in row order. The last node that lowered the reference
// pressure is the one reported; a sprinkler within the tolerance below it is raised to it, so
// that the results show no sprinkler short of the reference.
int16_t FindMoreDemandingNode(Run& run) {
  ElementTable& table = run.net.Elements;
  float reference = run.net.Values.DesignPressure;
  int16_t found = 0;
  for (int row = 1; row <= run.net.Values.RowCount; ++row) {
    if (table.At(row, 3) == 0.0f || !(table.At(row, 11) < reference)) continue;
    const double shortfall = static_cast<double>(reference) - table.At(row, 11);
    if (shortfall > kHmdTolerance) {
      found = RoundToInteger(table.At(row, 1));
      reference = table.At(row, 11);
    } else {
      table.At(row, 11) = reference;
      table.At(row, 6) = StoreReal(static_cast<double>(table.At(row, 7)) + reference);
    }
  }
  return found;
}

// Answers true when the user asks for the recalculation (any key but Esc).
bool AskForRecalculation(Run& run) {
  Console& console = run.console;
  console.MessageText = std::string(run.params.UserSelectedNode != 0 ? "USER" : "PROGRAM") +
                        " SELECTED NODE" + NumberText(run.net.Values.DesignNode) +
                        " IS NOT THE HMD NODE";
  PrintAt(console, kColourAlert, kMessageRow, kMessageColumn, console.MessageText);
  PrintAt(console, kColourPrompt, kPromptRow, kMessageColumn,
          "PRESS ANY KEY TO RECALCULATE OR Esc TO IGNORE:");
  const int16_t key = WaitKey(console);
  PrintAt(console, kColourNormal, kMessageRow, kMessageColumn, console.BlankLine);
  PrintAt(console, kColourNormal, kPromptRow, kMessageColumn, console.BlankLine);
  return key != kKeyEsc;
}

}  // namespace

void DemandNodeCheck(Run& run) {
  if (run.net.Values.CalcMode != 1) return;
  const int16_t node = FindMoreDemandingNode(run);
  if (node != 0) run.ReturnStatus = AskForRecalculation(run) ? node : 0;
  // A design node the program chose is confirmed to the menu program by its negated number.
  if (run.params.UserSelectedNode == 0 && run.ReturnStatus == 0) {
    run.ReturnStatus = RoundToInteger(-static_cast<double>(run.net.Values.DesignNode));
  }
}

}  // namespace vork
