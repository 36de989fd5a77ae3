// The run sequence: hand-off files in, the calculation stages in their fixed order, results
// out, and the hand-back to the menu program.
#include "driver/run_sequence.h"

#include "console/prompts.h"
#include "driver/calculation.h"
#include "driver/hand_back.h"
#include "driver/handoff_records.h"
#include "driver/results_stage.h"
#include "driver/run_state.h"
#include "files/file_presence.h"
#include "network/load_network.h"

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
  PollOutsideIteration(run);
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
  CreateElementTable(run.net, run.params.ElementCount);
  PollBetweenStages(run);

  const std::string network = run.DataDrive + ":VORK.CAL";
  RequireFile(run.drives, network);
  LoadNetworkFile(run, network);
  if (run.params.SacMode == 0) DeleteFile(run.drives, network);
  PollBetweenStages(run);

  CalculateHeads(run);
  ShowStatus(run, "CONVERGENCE SUCCESSFUL");

  run.ReturnStatus = 0;
  CheckDemandNode(run);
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
