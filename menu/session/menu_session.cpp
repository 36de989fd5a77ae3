// The menu program's dialogue around one calculation.
#include "menu/session/menu_session.h"

#include <cctype>

#include "menu/session/calculation_outcome.h"
#include "console/prompts.h"
#include "menu/session/freed_memory.h"
#include "menu/handoff/handoff_files.h"
#include "menu/common/menu_error.h"
#include "menu/common/own_thread.h"
#include "menu/session/prepare_calculation.h"
#include "menu/session/completed_set.h"
#include "menu/session/result_set.h"
#include "menu/results/results_report.h"
#include "menu/common/text.h"

namespace vork::menu {
namespace {

constexpr int kPageLines = 22;  // rows 1 to 22; the prompt stands on row 24
constexpr int kPromptRow = 24;

bool IsKey(int16_t key, char letter) {
  return key >= 0 && key < 256 && std::toupper(key) == letter;
}

// The lines as the screen shows them: long lines (a message naming a file and its line, say)
// wrapped at words to the screen, a control character from a file or a folder's name shown,
// never sent to the terminal.
std::vector<std::string> ScreenLines(const std::vector<std::string>& given) {
  std::vector<std::string> lines;
  lines.reserve(given.size());
  for (const std::string& line : given) {
    for (std::string& part : WrapAtWords(Printable(line), kScreenColumns)) {
      lines.push_back(std::move(part));
    }
  }
  return lines;
}

}  // namespace

MenuAction MenuSession::Run() {
  const MenuAction action = RunDialogue();
  // On a terminal the last words stand on the screen: the shell's prompt goes on a fresh line.
  if (!action.calculate && paged_) console_.screen->WriteLine("");
  return action;
}

MenuAction MenuSession::RunDialogue() {
  try {
    const auto record = folder_.ReadHandoffRecord();
    const auto back = record ? ReadHandBackRecord(*record) : std::nullopt;
    if (!back) {
      // A calculation that never handed back is told of before the next is prepared.
      const Project project = ReadProject(folder_);
      if (const auto end = EndWithoutHandBack(folder_, project)) {
        ShowLines({*end, KeptSetMessage(folder_, project)});
      }
      return Prepare(0, &project);
    }
    if (!back->status) {
      ShowLines({"THE CALCULATION HANDED BACK, BUT RECORD 51 OF VORK.DEF HOLDS NO STATUS."});
      return {false, kExitProjectFault};
    }
    return AfterHandBack(*back->status);
  } catch (const MenuError& error) {
    // A description's faults come a line each.
    ShowLines(SplitLines(error.what()));
    return {false, kExitProjectFault};
  }
}

MenuAction MenuSession::Prepare(int design_node, const Project* read) {
  ShowLines(PreparationLines(
      read != nullptr
          ? PrepareCalculation(*read, folder_, date_, design_node, NodeOrder::kLittleFill,
                               area_search_)
          : PrepareCalculation(folder_, date_, design_node, NodeOrder::kLittleFill,
                               area_search_)));
  return {true, 0};
}

MenuAction MenuSession::AfterHandBack(int status) {
  // A status above 0 asks for a recalculation: no results were written.
  ResultsReadAhead ahead = status <= 0 ? ReadResultsAhead(folder_) : ResultsReadAhead{};
  const Project project = ReadCalculatedProject(folder_);
  GiveBackFreedMemory();
  if (folder_.Read(kAreaSearchRecordFile)) area_search_ = true;
  CalculationOutcome outcome =
      ReadCalculationOutcome(folder_, project, status, paged_, date_, &ahead);
  if (outcome.more_demanding_node != 0) {
    ShowLines(outcome.lines);
    const int16_t key = Ask("PRESS R TO RECALCULATE WITH NODE " +
                            std::to_string(outcome.more_demanding_node) + ", Esc TO END: ");
    if (!IsKey(key, 'R')) return {false, outcome.exit_status};
    return Prepare(outcome.more_demanding_node);
  }
  if (!outcome.results) {
    // A page starts on a cleared screen: the calculation's own message is no longer there.
    ShowLines(outcome.lines);
  } else {
    // The verdict stands with the outcome, in the words of the report's summary.
    std::vector<std::string> lines = outcome.lines;
    for (std::string& line : VerdictLines(*outcome.check)) lines.push_back(std::move(line));
    // The report's lines are made, and laid out for the screen, on a thread of their own while
    // the set is made and brought back: they read only the results, the project and the check,
    // which the set leaves as they are. Where no thread can be had, they are made here after
    // the set.
    const auto report_lines = [&outcome, &project] {
      return ScreenLines(ResultsReport(*outcome.results, project, *outcome.check,
                                       *outcome.nodes, *outcome.pipes));
    };
    std::future<std::vector<std::string>> report = OnOwnThread(report_lines);
    for (std::string& line : WriteResultSet(project, outcome)) lines.push_back(std::move(line));
    lines.push_back("");
    std::vector<std::string> shown = ScreenLines(lines);
    for (std::string& line : MadeOrMake(report, report_lines)) shown.push_back(std::move(line));
    ShowScreenLines(shown);
  }
  // Only the keys the prompt names act; the end of the input answers Esc.
  for (int16_t key = Ask("PRESS C TO CALCULATE AGAIN, Esc TO END: "); key != kKeyEsc;
       key = WaitKey(console_)) {
    if (IsKey(key, 'C')) return Prepare();
  }
  return {false, outcome.exit_status};
}

std::vector<std::string> MenuSession::WriteResultSet(const Project& project,
                                                     CalculationOutcome& outcome) {
  if (!outcome.complete) {
    outcome.exit_status = kExitFailed;
    return {"NOTHING WAS BROUGHT BACK. " + KeptSetMessage(folder_, project)};
  }
  const std::vector<std::string> names = ResultSetFileNames(project);
  std::vector<ResultSetFile> made = ResultSetFiles(MakeReportInput(project, outcome, date_));
  try {
    folder_.BringBack(CompletedSet(folder_, project, std::move(made)));
  } catch (const MenuError& error) {
    outcome.exit_status = kExitFailed;
    return {std::string(error.what()) + "; NOTHING WAS BROUGHT BACK.",
            KeptSetMessage(folder_, project)};
  }
  std::string exports;
  for (size_t i = 1; i < names.size(); ++i) exports += (i > 1 ? ", " : "") + names[i];
  return {"THE RESULTS FILE, THE PROJECT FILE, THE PAGE AND THE EXPORTS ARE IN " +
              folder_.ProjectFolder().string() + ".",
          "THE REPORT FOR PRINTING IS " + names[0] + ": OPEN IT IN A WEB BROWSER.",
          "FOR SPREADSHEETS AND PROGRAMS: " + exports + "."};
}

void MenuSession::ShowLines(const std::vector<std::string>& given) {
  ShowScreenLines(ScreenLines(given));
}

void MenuSession::ShowScreenLines(const std::vector<std::string>& lines) {
  Screen& screen = *console_.screen;
  if (!paged_) {
    for (const std::string& line : lines) screen.WriteLine(line);
    screen.Flush();
    return;
  }
  for (size_t first = 0; first < lines.size(); first += kPageLines) {
    screen.SetColours(console_.Colours[0].foreground, console_.Colours[0].background);
    screen.Clear();
    for (size_t i = first; i < lines.size() && i < first + kPageLines; ++i) {
      screen.MoveCursor(static_cast<int>(i - first) + 1, 1);
      screen.Write(lines[i]);
    }
    if (first + kPageLines >= lines.size()) break;
    if (Ask("PRESS ANY KEY FOR THE NEXT PAGE, Esc TO SKIP THE REST: ") == kKeyEsc) break;
  }
}

int16_t MenuSession::Ask(const std::string& prompt) {
  Screen& screen = *console_.screen;
  if (paged_) {
    screen.MoveCursor(kPromptRow, 1);
    screen.Write(std::string(kScreenColumns - 1, ' '));
    screen.MoveCursor(kPromptRow, 1);
    screen.Write(prompt);
  } else {
    screen.WriteLine(prompt);
  }
  screen.Flush();
  return WaitKey(console_);
}

}  // namespace vork::menu
