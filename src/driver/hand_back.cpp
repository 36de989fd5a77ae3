// The hand-back to the menu program and the end of a failed calculation.
#include "driver/hand_back.h"

#include <unistd.h>

#include "common/fault.h"
#include "common/run_end.h"
#include "console/prompts.h"
#include "driver/handoff_records.h"
#include "driver/locate_file.h"
#include "driver/run_state.h"
#include "files/file_presence.h"
#include "files/host_files.h"

namespace vork {

void HandBack(Run& run) {
  const std::string program = LocateFile(run, "VORK.EXE");
  // A program that cannot be started ends the run before the record is rewritten, so the menu
  // program never finds a hand-back that did not happen.
  const auto host = FindPlainFile(run.drives, program);
  if (!host || ::access(host->c_str(), X_OK) != 0) RaiseFault(kFaultPathFileAccess);
  const std::string definitions = run.ProgramDrive + ":VORK.DEF";
  RequireFile(run.drives, definitions);
  WriteHandoffRecord(run, definitions);
  ShowLoading(run.console);
  throw RunEnd{RunEndKind::kHandBack, program, host->string()};
}

void FailRun(Run& run, std::string_view message) {
  run.console.MessageText = std::string(message);
  PressAnyKey(run.console);
  run.ReturnStatus = 0;
  HandBack(run);
}

}  // namespace vork
