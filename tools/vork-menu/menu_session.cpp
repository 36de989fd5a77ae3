// The menu program's dialogue around one calculation.
#include "menu_session.h"

#include <cctype>
#include <ctime>

#include "console/prompts.h"
#include "handoff_files.h"
#include "menu_error.h"
#include "prepare_calculation.h"
#include "report_page.h"
#include "result_flags.h"
#include "results_reader.h"
#include "result_set.h"
#include "results_report.h"
#include "text.h"

namespace vork::menu {
namespace {

constexpr int kPageLines = 22;  // rows 1 to 22; the prompt stands on row 24
constexpr int kPromptRow = 24;

// The day the report is made, as the engineer's clock gives it: "2026-12-24".
std::string Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return "";
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

bool IsKey(int16_t key, char letter) {
  return key >= 0 && key < 256 && std::toupper(key) == letter;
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
      return Prepare();
    }
    if (!back->status) {
      ShowLines({"THE CALCULATION HANDED BACK, BUT RECORD 51 OF VORK.DEF HOLDS NO STATUS."});
      return {false, kExitProjectFault};
    }
    return AfterHandBack(*back->status);
  } catch (const MenuError& error) {
    ShowLines({error.what()});
    return {false, kExitProjectFault};
  }
}

MenuAction MenuSession::Prepare(int design_node) {
  const PreparedCalculation prepared = PrepareCalculation(folder_, design_node);
  const Project& project = prepared.project;
  std::vector<std::string> lines = {"PROJECT " + project.name + ": " + project.title};
  if (prepared.setup.kind == CalcKind::kDesignNode) {
    lines.push_back("DESIGN-NODE CALCULATION, DESIGN NODE " +
                    std::to_string(prepared.setup.design_node) + " AT " +
                    Plain(prepared.setup.design_pressure) + " PSI");
  } else {
    lines.push_back("PLAIN CALCULATION FROM THE SUPPLY PRESSURE");
  }
  lines.push_back(std::to_string(project.nodes.size()) + " NODES, " +
                  std::to_string(project.elements.size()) + " ELEMENTS, " +
                  std::to_string(prepared.rows.rows.size()) +
                  " ELEMENT ROWS; STARTING THE CALCULATION");
  lines.insert(lines.end(), prepared.warnings.begin(), prepared.warnings.end());
  ShowLines(lines);
  return {true, 0};
}

MenuAction MenuSession::AfterHandBack(int status) {
  const Project project = ReadProject(folder_);
  if (status > 0) {
    const int design_node =
        SetUpCalculation(project, ReadCalculationState(folder_, project)).design_node;
    ShowLines({"DESIGN NOT CONFIRMED: NODE " + std::to_string(status) +
                   " IS MORE DEMANDING THAN DESIGN NODE " + std::to_string(design_node),
               "CONVERGED, BUT THE DEMAND-NODE CHECK FOUND NODE " + std::to_string(status) +
                   " MORE DEMANDING",
               "THAN THE DESIGN NODE. A RECALCULATION WITH NODE " + std::to_string(status) +
                   " AS THE DESIGN NODE",
               "WAS ASKED FOR; NO RESULTS WERE WRITTEN.", KeptSetMessage(folder_, project)});
    const int16_t key =
        Ask("PRESS R TO RECALCULATE WITH NODE " + std::to_string(status) + ", Esc TO END: ");
    if (!IsKey(key, 'R')) return {false, kExitNotConfirmed};
    return Prepare(status);
  }

  const auto bytes = folder_.Read(folder_.InCalculation(ResultsFileName(project)));
  int exit_status = kExitFailed;
  if (!bytes) {
    const bool network_unread = folder_.Read("C:VORK.CAL").has_value();
    // A page starts on a cleared screen: the calculation's own message is no longer there.
    ShowLines({network_unread ? "THE CALCULATION WAS ABORTED BEFORE IT READ THE NETWORK."
                              : "THE CALCULATION FAILED OR WAS ABORTED: NO RESULTS WERE WRITTEN.",
               paged_ ? "ITS MESSAGE WAS SHOWN BEFORE IT HANDED BACK; THE PRESSURE ESTIMATES ARE "
                        "UNCHANGED."
                      : "ITS MESSAGE STANDS ABOVE; THE PRESSURE ESTIMATES ARE UNCHANGED.",
               KeptSetMessage(folder_, project)});
  } else {
    exit_status = ShowCompleted(project, *bytes, status);
  }
  // Only the keys the prompt names act; the end of the input answers Esc.
  for (int16_t key = Ask("PRESS C TO CALCULATE AGAIN, Esc TO END: "); key != kKeyEsc;
       key = WaitKey(console_)) {
    if (IsKey(key, 'C')) return Prepare();
  }
  return {false, exit_status};
}

int MenuSession::ShowCompleted(const Project& project, const std::string& bytes, int status) {
  const ResultsFile results = ReadResultsFile(bytes, ResultsFileName(project));
  const std::vector<ResultFlag> flags = FindResultFlags(
      results,
      {project.calculation.minimum_sprinkler_pressure, project.calculation.velocity_limit});
  int exit_status = flags.empty() ? kExitConverged : kExitFlagged;
  if (!flags.empty() && flags.front().kind == FlagKind::kDesignNotConfirmed) {
    exit_status = kExitNotConfirmed;
  }
  std::vector<std::string> lines;
  if (status < 0) {
    const LowestSprinkler lowest = FindLowestSprinkler(results);
    if (exit_status == kExitNotConfirmed) {
      lines.push_back("CONVERGED. DESIGN NODE " + std::to_string(-status) + " KEPT: NODE " +
                      std::to_string(lowest.node) + " WAS FOUND MORE DEMANDING");
      lines.push_back("AND THE FINDING WAS IGNORED.");
    } else {
      lines.push_back("CONVERGED. DESIGN NODE " + std::to_string(-status) +
                      " CONFIRMED AS THE HYDRAULICALLY MOST DEMANDING NODE.");
    }
  } else {
    lines.push_back(results.header.calc_mode == 1
                        ? "CONVERGED. THE USER'S DESIGN NODE WAS KEPT AS CHOSEN."
                        : "CONVERGED.");
  }
  // Complete only with the project file written back: the set is then the calculation's whole.
  const bool complete = !ProjectFileUntouched(folder_, project);
  if (!complete) {
    lines.push_back("THE PROJECT FILE WAS NOT UPDATED: ITS PRESSURE ESTIMATES ARE STILL");
    lines.push_back("THE ONES THIS CALCULATION STARTED FROM.");
  }
  const std::string page = ReportPageOf(project, results, flags, lines);
  if (complete) {
    try {
      const std::string project_file =
          folder_.Read(folder_.InCalculation(ProjectFileName(project))).value_or("");
      folder_.BringBack(CompletedSet(project, bytes, project_file, page));
      lines.push_back("THE RESULTS, THE PROJECT FILE AND THE REPORT PAGE ARE IN " +
                      folder_.ProjectFolder().string() + ".");
      lines.push_back("THE REPORT FOR PRINTING IS " + ReportFileName(project) +
                      ": OPEN IT IN A WEB BROWSER.");
    } catch (const MenuError& error) {
      lines.push_back(std::string(error.what()) + "; NOTHING WAS BROUGHT BACK.");
      lines.push_back(KeptSetMessage(folder_, project));
      exit_status = kExitFailed;
    }
  } else {
    lines.push_back("NOTHING WAS BROUGHT BACK. " + KeptSetMessage(folder_, project));
    exit_status = kExitFailed;
  }
  lines.push_back("");
  for (std::string& line : ResultsReport(results, project)) lines.push_back(std::move(line));
  ShowLines(lines);
  return exit_status;
}

std::string MenuSession::ReportPageOf(const Project& project, const ResultsFile& results,
                                      const std::vector<ResultFlag>& flags,
                                      const std::vector<std::string>& outcome) {
  ReportInput input;
  input.project = &project;
  input.results = &results;
  input.demands = DemandsAtSupplies(project, results);
  input.outcome = outcome;
  input.warnings = RunWarnings(flags, results);
  input.date = Today();
  return ReportPage(input);
}

void MenuSession::ShowLines(const std::vector<std::string>& given) {
  // Long lines (a message naming a file and its line, say) are wrapped at words to the screen;
  // a control character from a file or a folder's name is shown, never sent to the terminal.
  std::vector<std::string> lines;
  for (const std::string& line : given) {
    for (std::string& part : WrapAtWords(Printable(line), kScreenColumns)) {
      lines.push_back(std::move(part));
    }
  }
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
