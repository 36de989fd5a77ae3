// One calculation of a project through a private work folder.
#include "menu/command/calc_command.h"

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "menu/session/calculation_outcome.h"
#include "menu/session/calculation_program.h"
#include "menu/command/child_process.h"
#include "menu/session/completed_set.h"
#include "menu/results/design_check.h"
#include "menu/common/exit_status.h"
#include "menu/handoff/handoff_files.h"
#include "menu/common/menu_error.h"
#include "menu/command/pdf_printing.h"
#include "menu/session/prepare_calculation.h"
#include "menu/command/project_location.h"
#include "menu/session/result_set.h"
#include "menu/results/results_report.h"
#include "menu/common/text.h"
#include "menu/session/work_folder.h"

namespace vork::command {
namespace fs = std::filesystem;
using menu::MenuError;

namespace {

// The calculation stage's own output, kept in the work folder under a name no DOS name finds.
constexpr char kCalculationLog[] = ".calculation.log";

// A work folder of this run's own, made afresh under TMPDIR and removed with everything in it
// at every end of the command: the hand-off files, the calculation's folder and its output.
class PrivateFolder {
 public:
  PrivateFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = (fs::path(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") / "vork-XXXXXX");
    if (::mkdtemp(pattern.data()) == nullptr) {
      throw MenuError("CANNOT MAKE A WORK FOLDER IN " + fs::path(pattern).parent_path().string());
    }
    path_ = pattern;
  }
  ~PrivateFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

class Printer {
 public:
  Printer(std::FILE* out, std::FILE* err) : out_(out), err_(err) {}
  void Line(const std::string& line) const { Put(out_, line); }
  void Lines(const std::vector<std::string>& lines) const {
    for (const std::string& line : lines) Put(out_, line);
  }
  // A fault of many lines (every fault of a description) is said a line at a time.
  void Fault(const std::string& text, const std::string& prefix = "") const {
    for (const std::string& line : menu::SplitLines(text)) Put(err_, prefix + line);
  }

 private:
  // Texts from the description and the files (titles, names) are shown without control
  // characters, so none can act on the terminal.
  static void Put(std::FILE* to, const std::string& line) {
    std::fputs((menu::Printable(line) + "\n").c_str(), to);
    std::fflush(to);
  }
  std::FILE* out_;
  std::FILE* err_;
};

// The calculation hands back by starting the menu program VORK.EXE of the work folder: that is
// this program, which, started so, ends at once (see main); this run reads the hand-back.
void LayHandBackProgram(const fs::path& work) {
  fs::create_symlink(fs::read_symlink("/proc/self/exe"), work / "VORK.EXE");
}

std::string ReadAll(const fs::path& path) {
  std::string text;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return text;
  char buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
  std::fclose(file);
  return text;
}

// What the calculation stage said to the engineer: each message it showed with "PRESS ANY
// KEY:" below it (a warning, or why it failed), and the last line it wrote (an error
// number, a missing file) when it ended without handing back.
std::vector<std::string> CalculationMessages(const fs::path& log, bool handed_back) {
  std::vector<std::string> lines;
  for (const std::string& line : menu::SplitLines(ReadAll(log))) {
    if (!menu::Trim(line).empty()) lines.push_back(menu::Trim(line));
  }
  std::vector<std::string> messages;
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i + 1].rfind("PRESS ANY KEY", 0) == 0) messages.push_back(lines[i]);
  }
  if (!handed_back && !lines.empty()) messages.push_back(lines.back());
  return messages;
}

struct Calculated {
  menu::Project project;
  menu::CalculationOutcome outcome;
};

// Prepares the calculation in the work folder (with `design_node` as its design node when not
// 0) and runs the calculation stage there; the outcome it handed back, or an exit status when
// it ended without handing back.
std::optional<Calculated> PrepareAndCalculate(const menu::WorkFolder& work,
                                              const std::string& date, int design_node,
                                              const Printer& say, int& exit_status) {
  const menu::PreparedCalculation prepared = menu::PrepareCalculation(work, date, design_node);
  say.Lines(menu::PreparationLines(prepared));
  const fs::path folder = work.drives().CurrentDirectory;
  ChildRun run;
  run.program = menu::FindCalculationProgram({menu::OwnProgramFolder() / "vork9"});
  run.folder = folder;
  run.output = folder / kCalculationLog;
  // The hand-off files are in the work folder; the calculation's own folder is the drive they
  // name for it, and no other drive is passed on.
  run.unset = {"VORK_DRIVE_"};
  run.set = {std::string("VORK_DRIVE_") + work.calculation_drive() + "=" +
             work.CalculationFolder().string()};
  const ChildEnd end = RunChild(run);
  if (!end.started) {
    say.Fault("CANNOT START THE CALCULATION PROGRAM " + run.program.string() + ": " +
              end.failure);
    exit_status = menu::kExitFailed;
    return std::nullopt;
  }
  if (end.passed_signal != 0) {
    say.Fault("THE CALCULATION WAS STOPPED BY A SIGNAL; NOTHING WAS BROUGHT BACK.");
    exit_status = 128 + end.passed_signal;
    return std::nullopt;
  }
  Calculated calculated{prepared.project, {}};
  if (const auto ended = menu::EndWithoutHandBack(work, calculated.project);
      ended || end.exit_status != 0) {
    for (const std::string& line : CalculationMessages(run.output, false)) say.Fault(line);
    say.Fault(ended.value_or("THE CALCULATION STAGE ENDED WITH EXIT STATUS " +
                             std::to_string(end.exit_status) + "; NOTHING WAS BROUGHT BACK."));
    say.Fault(menu::KeptSetMessage(work, calculated.project));
    exit_status = menu::kExitFailed;
    return std::nullopt;
  }
  const auto record = work.ReadHandoffRecord();
  const auto back = record ? menu::ReadHandBackRecord(*record) : std::nullopt;
  if (!back || !back->status) {
    say.Fault("THE CALCULATION HANDED BACK, BUT RECORD 51 OF VORK.DEF HOLDS NO STATUS.");
    exit_status = menu::kExitProjectFault;
    return std::nullopt;
  }
  calculated.outcome =
      menu::ReadCalculationOutcome(work, calculated.project, *back->status, false, date);
  if (!calculated.outcome.results) {
    for (const std::string& line : CalculationMessages(run.output, true)) say.Line(line);
  }
  return calculated;
}

// The node the demand-node check found more demanding than the design node: the one it asked
// a recalculation with, or, as the calculation answers the check itself when nobody is at the
// keyboard, the one it found and passed over. 0 when it found none.
int MoreDemandingNode(const menu::CalculationOutcome& outcome) {
  if (outcome.more_demanding_node != 0) return outcome.more_demanding_node;
  if (!outcome.flags.empty() && outcome.flags.front().kind == menu::FlagKind::kDesignNotConfirmed) {
    return outcome.flags.front().node;
  }
  return 0;
}

// The page printed to PDF beside the set; the failure in words, or empty.
std::string PrintToPdf(const menu::ResultSetFile& page, const fs::path& work, const std::string& pdf,
                       std::vector<menu::ResultSetFile>& made) {
  const auto browser = FindBrowser();
  if (!browser) return "NO BROWSER TO PRINT WITH: INSTALL DEBIAN'S chromium, OR NAME ONE IN VORK_BROWSER";
  const fs::path scratch = work / ".browser";
  std::error_code ec;
  fs::create_directories(scratch, ec);
  const fs::path page_path = scratch / page.name;
  std::FILE* file = std::fopen(page_path.c_str(), "wb");
  if (file == nullptr) return "CANNOT WRITE THE PAGE FOR THE BROWSER";
  const bool written = std::fwrite(page.bytes.data(), 1, page.bytes.size(), file) == page.bytes.size();
  if (std::fclose(file) != 0 || !written) return "CANNOT WRITE THE PAGE FOR THE BROWSER";
  const std::string failure = PrintPageToPdf(*browser, page_path, scratch / pdf, scratch);
  if (failure.empty()) made.push_back({pdf, ReadAll(scratch / pdf)});
  return failure;
}

}  // namespace

int CalcCommand(const std::string& given, const CalcOptions& options, std::FILE* out,
                std::FILE* err) {
  const Printer say(out, err);
  std::string prefix;
  try {
    const ProjectLocation where = LocateProject(given);
    prefix = FaultPrefix(given, where);
    const std::string date = menu::CalculationDate();
    const PrivateFolder folder;
    menu::WorkFolder work(menu::DrivesOfFolder(folder.path()), where.folder);
    work.ChooseDescription(where.description);
    LayHandBackProgram(folder.path());

    int exit_status = 0;
    std::optional<Calculated> calculated = PrepareAndCalculate(work, date, 0, say, exit_status);
    if (!calculated) return exit_status;
    if (const int node = MoreDemandingNode(calculated->outcome); node != 0 && options.recalculate) {
      say.Lines(calculated->outcome.lines);
      say.Line("RECALCULATING WITH NODE " + std::to_string(node) +
               " AS THE DESIGN NODE; THE PROJECT FILE KEEPS IT FOR THE NEXT CALCULATIONS.");
      calculated = PrepareAndCalculate(work, date, node, say, exit_status);
      if (!calculated) return exit_status;
    }
    const menu::Project& project = calculated->project;
    menu::CalculationOutcome& outcome = calculated->outcome;
    say.Lines(outcome.lines);
    if (!outcome.results) return outcome.exit_status;
    say.Lines(menu::VerdictLines(*outcome.check));
    if (!outcome.complete) {
      say.Fault("NOTHING WAS BROUGHT BACK. " + menu::KeptSetMessage(work, project));
      return menu::kExitFailed;
    }

    std::vector<menu::ResultSetFile> made =
        menu::ResultSetFiles(menu::MakeReportInput(project, outcome, date));
    std::vector<std::string> notes;
    if (options.pdf) {
      const std::string pdf = project.name + ".pdf";
      const std::string failure = PrintToPdf(made.front(), folder.path(), pdf, made);
      if (!failure.empty()) notes.push_back(failure + "; " + pdf + " IS NOT WRITTEN.");
    }
    const std::vector<menu::SetFile> set = menu::CompletedSet(work, project, std::move(made));
    say.Line("");
    say.Lines(options.report ? menu::ResultsReport(*outcome.results, project, *outcome.check)
                             : menu::ResultsSummary(*outcome.results, project, *outcome.check));
    say.Line("");
    try {
      work.BringBack(set);
    } catch (const MenuError& error) {
      say.Fault(std::string(error.what()) + "; NOTHING WAS BROUGHT BACK.");
      say.Fault(menu::KeptSetMessage(work, project));
      return menu::kExitFailed;
    }
    std::string list;
    for (const menu::SetFile& file : set) list += (list.empty() ? "" : " ") + file.name;
    say.Line("WRITTEN TO " + where.folder.string() + ": " + list);
    for (const std::string& note : notes) say.Fault(note);
    return outcome.exit_status;
  } catch (const MenuError& error) {
    say.Fault(error.what(), prefix);
    return menu::kExitProjectFault;
  } catch (const fs::filesystem_error& error) {
    say.Fault(std::string("CANNOT PREPARE THE WORK FOLDER: ") + error.what(), prefix);
    return menu::kExitFailed;
  }
}

}  // namespace vork::command
