// The results stage's questions on the console and its files on the run's drives.
#include "driver/results_stage.h"

#include <string>

#include "console/print.h"
#include "console/prompts.h"
#include "driver/run_state.h"
#include "files/file_presence.h"
#include "files/host_files.h"
#include "files/temporary_file.h"
#include "results/demand_node_check.h"
#include "results/pressure_estimates.h"
#include "results/results_file.h"

namespace vork {
namespace {

constexpr int16_t kMessageRow = 24;
constexpr int16_t kPromptRow = 25;
constexpr int16_t kMessageColumn = 3;

// The recalculation question on rows 24 and 25: any key but Esc asks for it.
class ConsoleQuestion final : public RecalculationQuestion {
 public:
  explicit ConsoleQuestion(Console& console) : console_(console) {}
  bool Recalculate(const std::string& message) override {
    console_.MessageText = message;
    PrintAt(console_, kColourAlert, kMessageRow, kMessageColumn, console_.MessageText);
    PrintAt(console_, kColourPrompt, kPromptRow, kMessageColumn,
            "PRESS ANY KEY TO RECALCULATE OR Esc TO IGNORE:");
    const int16_t key = WaitKey(console_);
    PrintAt(console_, kColourNormal, kMessageRow, kMessageColumn, console_.BlankLine);
    PrintAt(console_, kColourNormal, kPromptRow, kMessageColumn, console_.BlankLine);
    return key != kKeyEsc;
  }

 private:
  Console& console_;
};

}  // namespace

void CheckDemandNode(Run& run) {
  ConsoleQuestion question(run.console);
  run.ReturnStatus =
      DemandNodeCheck(run.net.Elements, run.net.Values, run.params.UserSelectedNode, question);
}

void WriteResultsFile(Run& run) {
  TextFileWriter file(PathForWriting(run.drives, run.params.ProjectPath + ".OUT"));
  WriteResults(file, run.net, run.params, run.iter.MaximumImbalance, run.results);
  file.Close();
}

void UpdatePressureEstimates(Run& run) {
  const std::string project_name = run.params.ProjectPath + ".VRK";
  RequireFile(run.drives, project_name);
  const auto project_path = FindPlainFile(run.drives, project_name);
  if (!project_path) MissingFileStop(project_name);
  const std::string rewritten = RewrittenProjectFile(run.net, run.params, run.results,
                                                     ReadWholeFile(run.drives, project_name));

  // The copy stands in the project file's own folder, so the rename never crosses a drive. A
  // failure on the way removes it; the project file stays as it was.
  TemporaryFile copy_name(TemporaryNameFor(*project_path));
  TextFileWriter copy(copy_name.path(), TextFileWriter::Create::kNew);
  copy.Write(rewritten);
  copy.TakePermissionsOf(*project_path);
  copy.Close(true);
  if (const std::string_view warning = PressureWarning(run.results); !warning.empty()) {
    run.console.MessageText = std::string(warning);
    PressAnyKey(run.console);
  }
  // A project file the user may not change is never replaced behind his back.
  if (!UserMayWrite(*project_path)) RaiseFault(kFaultPermissionDenied);
  ReplaceFileAtomically(copy_name.path(), *project_path);
  copy_name.Kept();
}

}  // namespace vork
