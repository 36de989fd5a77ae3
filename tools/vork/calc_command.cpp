// One calculation of a project through a private work folder.
#include "calc_command.h"

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "calculation_outcome.h"
#include "calculation_program.h"
#include "child_process.h"
#include "design_check.h"
#include "exit_status.h"
#include "files/drives.h"
#include "handoff_files.h"
#include "menu_error.h"
#include "pdf_printing.h"
#include "prepare_calculation.h"
#include "project_location.h"
#include "result_set.h"
#include "results_report.h"
#include "text.h"
#include "work_folder.h"

namespace vork::command {
namespace fs = std::filesystem;
using menu::MenuError;

namespace {

// The calculation stage's own output, kept in the work folder under a name no DOS name finds.
constexpr char kCalculationLog[] = ".calculation.log";

// A work folder of this run's own, made afresh under TMPDIR and removed with everything in it
// at every end of the command.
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

// The description and, when there is one, the project file, copied with their permissions: a
// project file the engineer has write-protected stays so, and the calculation refuses it as
// it does in place.
void CopyProjectInto(const ProjectLocation& where, const menu::Project& project,
                     const fs::path& work) {
  fs::copy_file(where.description, work / where.description.filename());
  if (const auto vrk = FindPlainFile(menu::DrivesOfFolder(where.folder),
                                     menu::ProjectFileName(project))) {
    fs::copy_file(*vrk, work / vrk->filename());
  }
}

// The calculation hands back by starting the menu program VORK.EXE of the work folder: that is
// this program, which, started so, ends at once (see main); this run reads the hand-back.
void LayHandBackProgram(const fs::path& work) {
  fs::create_symlink(fs::read_symlink("/proc/self/exe"), work / "VORK.EXE");
}

// What the calculation stage said to the engineer: each message it showed with "PRESS ANY
// KEY:" below it (a warning, or why it failed), and the last line it wrote (an error
// number, a missing file) when it ended without handing back.
std::vector<std::string> CalculationMessages(const fs::path& log, bool handed_back) {
  std::vector<std::string> messages;
  std::FILE* file = std::fopen(log.c_str(), "rb");
  if (file == nullptr) return messages;
  std::string text;
  char buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
  std::fclose(file);
  std::vector<std::string> lines;
  for (const std::string& line : menu::SplitLines(text)) {
    if (!menu::Trim(line).empty()) lines.push_back(menu::Trim(line));
  }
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

// Prepares the calculation in the work folder and runs the calculation stage there; the
// outcome it handed back, or an exit status when it ended without handing back.
std::optional<Calculated> PrepareAndCalculate(const menu::WorkFolder& work, const std::string& date,
                                              const Printer& say, int& exit_status) {
  const menu::PreparedCalculation prepared = menu::PrepareCalculation(work, date);
  say.Lines(menu::PreparationLines(prepared));
  const fs::path folder = work.drives().CurrentDirectory;
  ChildRun run;
  run.program = menu::FindCalculationProgram({menu::OwnProgramFolder() / "vork9"});
  run.folder = folder;
  run.output = folder / kCalculationLog;
  run.unset = {"VORK_DRIVE_"};  // every file of the calculation is in the work folder
  const ChildEnd end = RunChild(run);
  if (!end.started) {
    say.Fault("CANNOT START THE CALCULATION PROGRAM " + run.program.string() + ": " +
              end.failure);
    exit_status = menu::kExitFailed;
    return std::nullopt;
  }
  if (end.passed_signal != 0) {
    say.Fault("THE CALCULATION WAS STOPPED BY A SIGNAL; THE PROJECT'S FILES ARE AS THEY WERE.");
    exit_status = 128 + end.passed_signal;
    return std::nullopt;
  }
  const auto record = work.ReadHandoffRecord();
  const auto back = record ? menu::ReadHandBackRecord(*record) : std::nullopt;
  if (end.exit_status != 0 || !back || !back->status) {
    for (const std::string& line : CalculationMessages(run.output, false)) say.Fault(line);
    say.Fault("THE CALCULATION STAGE ENDED WITHOUT HANDING BACK (EXIT STATUS " +
              std::to_string(end.exit_status) + "); NO RESULTS WERE WRITTEN.");
    exit_status = menu::kExitFailed;
    return std::nullopt;
  }
  Calculated calculated{prepared.project, {}};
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

// The files of a converged calculation, from the work folder into the project's folder, each
// whole through the menu program's writer; a project file the calculation left as it was is
// not written again. The names written.
std::vector<std::string> BringBack(const menu::WorkFolder& work, const menu::WorkFolder& home,
                                   const std::vector<std::string>& names) {
  std::vector<std::string> written;
  for (const std::string& name : names) {
    const auto bytes = work.Read(name);
    if (!bytes || home.Read(name) == bytes) continue;
    home.Write(name, *bytes);
    written.push_back(name.substr(2));
  }
  return written;
}

}  // namespace

int CalcCommand(const std::string& given, const CalcOptions& options, std::FILE* out,
                std::FILE* err) {
  const Printer say(out, err);
  std::string prefix;
  try {
    const ProjectLocation where = LocateProject(given);
    prefix = FaultPrefix(given, where);
    const menu::Project described = menu::ReadProjectDescriptionFile(where.description);
    const PrivateFolder folder;
    CopyProjectInto(where, described, folder.path());
    LayHandBackProgram(folder.path());
    const menu::WorkFolder work(menu::DrivesOfFolder(folder.path()));
    const menu::WorkFolder home(menu::DrivesOfFolder(where.folder));

    const std::string date = menu::CalculationDate();
    int exit_status = 0;
    std::optional<Calculated> calculated = PrepareAndCalculate(work, date, say, exit_status);
    if (!calculated) return exit_status;
    if (const int node = MoreDemandingNode(calculated->outcome); node != 0 && options.recalculate) {
      say.Lines(calculated->outcome.lines);
      say.Line("RECALCULATING WITH NODE " + std::to_string(node) +
               " AS THE DESIGN NODE; THE PROJECT FILE KEEPS IT FOR THE NEXT CALCULATIONS.");
      menu::AskForRecalculation(work, node);
      calculated = PrepareAndCalculate(work, date, say, exit_status);
      if (!calculated) return exit_status;
    }
    const menu::Project& project = calculated->project;
    const menu::CalculationOutcome& outcome = calculated->outcome;
    say.Lines(outcome.lines);
    if (outcome.check) say.Lines(menu::VerdictLines(*outcome.check));
    if (!outcome.results) {
      say.Line("THE FILES IN " + where.folder.string() + " ARE AS THEY WERE.");
      return outcome.exit_status;
    }

    std::vector<std::string> names = {menu::ResultsFileName(project),
                                      menu::ProjectFileName(project)};
    for (const menu::ResultSetFile& file :
         menu::ResultSetFiles(menu::MakeReportInput(project, outcome, date))) {
      work.Write(file.dos_name, file.bytes);
      names.push_back(file.dos_name);
    }
    std::vector<std::string> notes;
    if (options.pdf) {
      const std::string pdf = menu::ProjectPath(project) + ".pdf";
      const auto browser = FindBrowser();
      const std::string failure =
          !browser ? "NO BROWSER TO PRINT WITH: INSTALL DEBIAN'S chromium, OR NAME ONE IN "
                     "VORK_BROWSER"
                   : PrintPageToPdf(*browser, folder.path() / (project.name + ".html"),
                                    folder.path() / pdf.substr(2), folder.path() / ".browser");
      if (failure.empty()) {
        names.push_back(pdf);
      } else {
        notes.push_back(failure + "; " + pdf.substr(2) + " IS NOT WRITTEN.");
      }
    }
    say.Line("");
    say.Lines(options.report ? menu::ResultsReport(*outcome.results, project, *outcome.check)
                             : menu::ResultsSummary(*outcome.results, project, *outcome.check));
    say.Line("");
    const std::vector<std::string> written = BringBack(work, home, names);
    std::string list;
    for (const std::string& name : written) list += (list.empty() ? "" : " ") + name;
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
