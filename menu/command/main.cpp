// The `vork` command: `vork calc`, `vork check`, `vork new`, their help and the version.
// Started with no arguments under the name VORK.EXE it is the hand-back of a calculation that
// `vork calc` runs in its work folder, and ends at once: the `vork calc` that waits for the
// calculation reads what it handed back.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "menu/command/check_command.h"
#include "menu/command/command_line.h"
#include "menu/common/exit_status.h"
#include "menu/command/new_command.h"
#include "menu/common/program_version.h"
#include "menu/common/text.h"

int main(int argc, char** argv) {
  using namespace vork::command;
  if (argc == 1 && vork::menu::Upper(std::filesystem::path(argv[0]).filename().string()) ==
                       "VORK.EXE") {
    return 0;
  }
  const Invocation call = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!call.fault.empty()) {
    std::fprintf(stderr, "vork: %s\n%s", vork::menu::Printable(call.fault).c_str(),
                 HelpText("").substr(0, HelpText("").find("Hydraulic")).c_str());
    return vork::menu::kExitProjectFault;
  }
  switch (call.kind) {
    case CommandKind::kHelp:
      std::fputs(HelpText(call.help_on).c_str(), stdout);
      return 0;
    case CommandKind::kVersion:
      std::printf("vork %s\n", vork::menu::ProgramVersion());
      return 0;
    case CommandKind::kCalc:
      return CalcCommand(call.path, call.calc, stdout, stderr);
    case CommandKind::kCheck:
      return CheckCommand(call.path, stdout, stderr);
    case CommandKind::kNew:
      return NewCommand(call.path, call.name, stdout, stderr);
  }
  return vork::menu::kExitProjectFault;
}
