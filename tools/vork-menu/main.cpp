// The stand-in menu program: started without arguments in the work folder, fresh or by the
// calculation's hand-back. The project is the one in the folder VORK_PROJECT_FOLDER names, or
// the current folder. With "--project-file" it only writes the project file of a new project
// (pressure estimates falling off from the supply) and ends; with "--outcome" it only says how
// the last calculation ended when it never handed back.
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "console/host_console.h"
#include "menu_error.h"
#include "menu_session.h"
#include "prepare_calculation.h"
#include "result_set.h"
#include "text.h"

namespace {

// The calculation program: VORK_CALCULATION when set, else VORK9 in the work folder.
std::string CalculationProgram(const vork::Drives& drives) {
  if (const char* named = std::getenv("VORK_CALCULATION"); named != nullptr && *named != 0) {
    return named;
  }
  return (drives.CurrentDirectory / "VORK9").string();
}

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

int TellOutcome(const vork::menu::WorkFolder& folder) {
  using namespace vork::menu;
  try {
    const Project project = ReadProject(folder);
    const auto end = EndWithoutHandBack(folder, project);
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
  const vork::menu::WorkFolder folder = OpenWorkFolder();
  if (argc == 2 && std::strcmp(argv[1], "--project-file") == 0) return WriteNewProjectFile(folder);
  if (argc == 2 && std::strcmp(argv[1], "--outcome") == 0) return TellOutcome(folder);
  if (argc != 1) {
    std::fprintf(stderr, "usage: vork-menu [--project-file | --outcome]\n");
    return vork::menu::kExitProjectFault;
  }

  auto host = vork::OpenHostConsole();
  vork::Console console;
  console.screen = &host->screen();
  console.keyboard = &host->keyboard();
  const bool paged = ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO);
  const vork::menu::MenuAction action = vork::menu::MenuSession(folder, console, paged).Run();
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
               vork::menu::Printable(program).c_str(), std::strerror(errno));
  return vork::menu::kExitProjectFault;
}
