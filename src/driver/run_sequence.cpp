// The run sequence: hand-off files in, the calculation stages in their fixed order, results
// out, and the hand-back to the menu program.
#include "driver/run_sequence.h"

#include "console/poll_keyboard.h"
#include "console/prompts.h"
#include "driver/hand_back.h"
#include "driver/handoff_records.h"
#include "driver/run_state.h"
#include "files/file_presence.h"
#include "network/load_network.h"
#include "results/demand_node_check.h"
#include "results/pressure_estimates.h"
#include "results/results_file.h"
#include "solver/newton_iteration.h"

namespace vork {
namespace {

void ShowStatus(Run& run, const char* message) {
  run.console.MessageText = message;
  ShowStatus(run.console);
}

// A poll between two stages: the keyboard is looked at itself, so that a key typed while the
// last stage worked is taken here and not left for the menu program.
void PollBetweenStages(Run& run) {
  run.console.keyboard->LookNow();
  PollKeyboard(run);
}

}  // namespace

void RunSequence(Run& run) {
  RequireFile(run.drives, "VORK.DEF");
  ReadHandoffRecord(run);

  const std::string parameters = run.DataDrive + ":VORK.TMP";
  RequireFile(run.drives, parameters);
  ReadCalcParameters(run, parameters);
  DeleteFile(run.drives, parameters);

  BuildColourTable(run);
  CreateElementTable(run);
  PollBetweenStages(run);

  const std::string network = run.DataDrive + ":VORK.CAL";
  RequireFile(run.drives, network);
  LoadNetwork(run, network);
  if (run.params.SacMode == 0) DeleteFile(run.drives, network);
  PollBetweenStages(run);

  RunNewtonIteration(run);
  ShowStatus(run, "CONVERGENCE SUCCESSFUL");

  run.ReturnStatus = 0;
  DemandNodeCheck(run);
  if (run.ReturnStatus > 0) HandBack(run);

  PollBetweenStages(run);
  ShowStatus(run, "WRITING OUTPUT FILE");
  WriteResultsFile(run);

  PollBetweenStages(run);
  ShowStatus(run, "UPDATING NODAL PRESSURE ESTIMATES");
  UpdatePressureEstimates(run);

  HandBack(run);
}

}  // namespace vork
