// The stand-in menu program: started without arguments in the work folder, fresh or by the
// calculation's hand-back. The project is the one in the folder VORK_PROJECT_FOLDER names, or
// the current folder. With "--project-file" it only writes the project file of a new project
// (pressure estimates falling off from the supply) and ends; "--outcome" says how the last
// calculation ended when it never handed back; "--exit-status N" says what its exit status N
// means (for `make run`), "--help" and "--version" what they say.
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "menu/session/calculation_program.h"
#include "console/host_console.h"
#include "menu/common/exit_status.h"
#include "menu/common/menu_error.h"
#include "menu/session/freed_memory.h"
#include "menu/session/menu_session.h"
#include "menu/session/completed_set.h"
#include "menu/session/prepare_calculation.h"
#include "menu/common/program_version.h"
#include "menu/common/text.h"

namespace {

constexpr char kUsage[] =
    "usage: vork-menu                 calculate the project of the current folder, or go on\n"
    "                                 after the calculation handed back\n"
    "       vork-menu --area-search   the same, the design area searched: the place on the\n"
    "                                 branch lines that asks the most of the water supply\n"
    "       vork-menu --project-file  write the project file of a new project and end\n"
    "       vork-menu --outcome [N]   say how the last calculation ended (exit status N) if it\n"
    "                                 never handed back, and whose results the folder holds\n"
    "       vork-menu --exit-status N say what exit status N means; exit 0 when it is that of\n"
    "                                 a calculation that ran to its results, else N\n"
    "       vork-menu --help | --version\n"
    "The folder (or the one VORK_PROJECT_FOLDER names) holds one project description NAME.toml\n"
    "and the set of its last completed calculation; the calculation program (VORK9 in the\n"
    "folder, or VORK_CALCULATION, or the installed one) hands back to VORK.EXE in the folder:\n"
    "link vork-menu there as VORK.EXE and start that. See vork-menu(1); for a calculation in\n"
    "one command, vork(1).\n";

// The calculation program: VORK_CALCULATION when set, else VORK9 in the work folder, else the
// installed one.
std::string CalculationProgram(const vork::Drives& drives) {
  return vork::menu::FindCalculationProgram({drives.CurrentDirectory / "VORK9"}).string();
}

// `make run` tells the outcome in words and fails only for a calculation that gave nothing.
int SayExitStatus(const char* given) {
  char* end = nullptr;
  const long status = std::strtol(given, &end, 10);
  if (end == given || *end != 0 || status < 0 || status > 255) {
    std::fprintf(stderr, "vork-menu: --exit-status takes a number from 0 to 255\n");
    return vork::menu::kExitProjectFault;
  }
  std::printf("%s\n", vork::menu::ExitStatusLine(static_cast<int>(status)).c_str());
  const vork::menu::ExitStatus* entry = vork::menu::FindExitStatus(static_cast<int>(status));
  return entry != nullptr && entry->completed ? 0 : static_cast<int>(status);
}

// The project's folder (VORK_PROJECT_FOLDER, or the current folder) and the work folder.
vork::menu::WorkFolder OpenWorkFolder() {
  vork::Drives drives = vork::Drives::FromEnvironment();
  std::filesystem::path project = drives.CurrentDirectory;
  if (const char* named = std::getenv("VORK_PROJECT_FOLDER"); named != nullptr && *named != 0) {
    std::error_code ec;
    project = std::filesystem::absolute(named, ec);
  }
  return vork::menu::WorkFolder(std::move(drives), project);
}

void Say(const std::string& line) {
  std::fprintf(stderr, "%s\n", vork::menu::Printable(line).c_str());
}

int WriteNewProjectFile(const vork::menu::WorkFolder& folder) {
  using namespace vork::menu;
  try {
    const Project project = ReadProject(folder);
    folder.Write(folder.InProject(ProjectFileName(project)), NewProjectFileText(project));
    return 0;
  } catch (const MenuError& error) {
    Say(error.what());
    return kExitProjectFault;
  }
}

int TellOutcome(const vork::menu::WorkFolder& folder, const char* exit_status) {
  using namespace vork::menu;
  std::optional<int> status;
  if (exit_status != nullptr) status = std::atoi(exit_status);
  try {
    const Project project = ReadProject(folder);
    const auto end = EndWithoutHandBack(folder, project, status);
    if (!end) return 0;
    Say(*end);
    Say(KeptSetMessage(folder, project));
    return kExitFailed;
  } catch (const MenuError& error) {
    Say(error.what());
    return kExitProjectFault;
  }
}

}  // namespace

int main(int argc, char** argv) {
  vork::menu::KeepLargeBlocksApart();
  const vork::menu::WorkFolder folder = OpenWorkFolder();
  if (argc == 2 && std::strcmp(argv[1], "--project-file") == 0) return WriteNewProjectFile(folder);
  if (argc >= 2 && argc <= 3 && std::strcmp(argv[1], "--outcome") == 0) {
    return TellOutcome(folder, argc == 3 ? argv[2] : nullptr);
  }
  if (argc == 3 && std::strcmp(argv[1], "--exit-status") == 0) return SayExitStatus(argv[2]);
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("vork-menu %s\n", vork::menu::ProgramVersion());
    return 0;
  }
  const bool area_search = argc == 2 && std::strcmp(argv[1], "--area-search") == 0;
  if (argc != 1 && !area_search) {
    std::fputs(kUsage, stderr);
    return vork::menu::kExitProjectFault;
  }

  auto host = vork::OpenHostConsole();
  vork::Console console;
  console.screen = &host->screen();
  console.keyboard = &host->keyboard();
  const bool paged = ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO);
  const vork::menu::MenuAction action =
      vork::menu::MenuSession(folder, console, paged, vork::menu::CalculationDate(), area_search)
          .Run();
  host->Restore();
  if (!action.calculate) return action.exit_status;

  // The calculation takes this process's place and starts the menu program again at its end.
  // It finds its own folder as a drive of its own, the one the hand-off files name.
  const std::string drive = std::string("VORK_DRIVE_") + folder.calculation_drive();
  ::setenv(drive.c_str(), folder.CalculationFolder().c_str(), 1);
  const std::string program = CalculationProgram(folder.drives());
  char* const args[] = {const_cast<char*>(program.c_str()), nullptr};
  ::execv(program.c_str(), args);
  std::fprintf(stderr, "CANNOT START THE CALCULATION PROGRAM %s: %s\n",
               vork::menu::Printable(program).c_str(),
               std::strerror(errno));
  return vork::menu::kExitProjectFault;
}
