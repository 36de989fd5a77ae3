// The command line of `vork`: the command, its options and the project it names, and the help
// texts that describe them.
#pragma once

#include <string>
#include <vector>

#include "menu/command/calc_command.h"

namespace vork::command {

enum class CommandKind { kCalc, kCheck, kNew, kHelp, kVersion };

struct Invocation {
  CommandKind kind = CommandKind::kHelp;
  std::string path;  // the project (calc, check; "." when none is given) or the new folder
  std::string name;  // new: the project name, empty for the folder's
  CalcOptions calc;
  std::string help_on;  // help: the command asked about, empty for all
  std::string fault;    // what is wrong with the command line, empty when nothing
};

Invocation ParseCommandLine(const std::vector<std::string>& arguments);

// The help of one command ("calc", "check", "new"), or of all with their exit statuses when
// `command` is empty; empty when there is no such command.
std::string HelpText(const std::string& command);

}  // namespace vork::command
