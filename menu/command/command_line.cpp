// Reading the command line and the help texts.
#include "menu/command/command_line.h"

#include "menu/common/exit_status.h"

namespace vork::command {
namespace {

constexpr char kCalcHelp[] =
    "usage: vork calc [--pdf] [--report] [--recalculate] [DIR | NAME.toml]\n"
    "Calculates the project: the folder DIR holding one project description (*.toml), or the\n"
    "description NAME.toml; the current folder when none is named. Prints how the calculation\n"
    "ended, the verdict (DESIGN ADEQUATE, DESIGN NOT ADEQUATE with its reasons numbered, or\n"
    "SUPPLY CHECK ONLY) and the summary, and brings back beside the description, all of them\n"
    "or none, NAME.OUT (results), NAME.VRK (project file with the new pressure estimates),\n"
    "NAME.html (the report for printing), NAME.json and NAME-nodes.csv, NAME-pipes.csv (the\n"
    "results for programs and spreadsheets). A calculation that does not complete brings\n"
    "nothing back: the folder keeps the set of its last completed calculation.\n"
    "  --pdf          also print the report to NAME.pdf with headless Chromium (Debian's\n"
    "                 chromium, or the browser named by VORK_BROWSER)\n"
    "  --report       print the whole report (nodes, pipes, sprinklers), not the summary alone\n"
    "  --recalculate  when the demand-node check finds a node more demanding than the design\n"
    "                 node, calculate again at once with that node as the design node\n";

constexpr char kCheckHelp[] =
    "usage: vork check [DIR | NAME.toml]\n"
    "Reads and checks the project as a calculation would take it and writes nothing: lists\n"
    "every fault found, each after the description's name, and exits 2; or says the project\n"
    "is ready to calculate, with its size and any warnings, and exits 0.\n";

constexpr char kNewHelp[] =
    "usage: vork new [--name NAME] DIR\n"
    "Makes a new project in the folder DIR (made when missing; it must be empty): a commented\n"
    "starter description NAME.toml of a small tree system that calculates as it stands, every\n"
    "key explained beside it. NAME: 1 to 8 letters or digits, by default from DIR's name.\n";

constexpr char kOverview[] =
    "usage: vork calc [--pdf] [--report] [--recalculate] [DIR | NAME.toml]\n"
    "       vork check [DIR | NAME.toml]\n"
    "       vork new [--name NAME] DIR\n"
    "       vork help [COMMAND] | vork --help | vork --version\n"
    "Hydraulic calculation of automatic sprinkler systems: a project is a folder holding its\n"
    "description NAME.toml (see the designer's guide). `vork help COMMAND` or\n"
    "`vork COMMAND --help` tells more of each; the manual pages are vork(1), vork-calc(1),\n"
    "vork-check(1) and vork-new(1).\n";

bool IsOption(const std::string& word) { return word.size() > 1 && word[0] == '-'; }

}  // namespace

std::string HelpText(const std::string& command) {
  if (command == "calc") return kCalcHelp;
  if (command == "check") return kCheckHelp;
  if (command == "new") return kNewHelp;
  if (!command.empty()) return "";
  std::string text = kOverview;
  text += "Exit status:\n";
  for (const menu::ExitStatus& status : menu::ExitStatuses()) {
    text += "  " + std::to_string(status.status) + "  " + status.meaning + "\n";
  }
  text += "  and 128 + n when signal n ended the command\n";
  return text;
}

Invocation ParseCommandLine(const std::vector<std::string>& arguments) {
  Invocation call;
  if (arguments.empty()) {
    call.fault = "no command given";
    return call;
  }
  const std::string& command = arguments[0];
  if (command == "--help" || command == "-h" || command == "help") {
    call.kind = CommandKind::kHelp;
    if (arguments.size() > 1) call.help_on = arguments[1];
    if (arguments.size() > 2) call.fault = "help takes one command";
    if (!call.help_on.empty() && HelpText(call.help_on).empty()) {
      call.fault = "no command '" + call.help_on + "'";
    }
    return call;
  }
  if (command == "--version") {
    call.kind = CommandKind::kVersion;
    if (arguments.size() > 1) call.fault = "--version takes nothing after it";
    return call;
  }
  if (command == "calc") {
    call.kind = CommandKind::kCalc;
  } else if (command == "check") {
    call.kind = CommandKind::kCheck;
  } else if (command == "new") {
    call.kind = CommandKind::kNew;
  } else {
    call.fault = "no command '" + command + "'";
    return call;
  }
  std::vector<std::string> paths;
  bool options_end = false;
  for (size_t i = 1; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    if (options_end || !IsOption(word)) {
      paths.push_back(word);
    } else if (word == "--") {
      options_end = true;
    } else if (word == "--help" || word == "-h") {
      call.help_on = command;
      call.kind = CommandKind::kHelp;
      return call;
    } else if (call.kind == CommandKind::kCalc && word == "--pdf") {
      call.calc.pdf = true;
    } else if (call.kind == CommandKind::kCalc && word == "--report") {
      call.calc.report = true;
    } else if (call.kind == CommandKind::kCalc && word == "--recalculate") {
      call.calc.recalculate = true;
    } else if (call.kind == CommandKind::kNew && word == "--name" && i + 1 < arguments.size()) {
      call.name = arguments[++i];
    } else if (call.kind == CommandKind::kNew && word.rfind("--name=", 0) == 0) {
      call.name = word.substr(7);
    } else {
      call.fault = command + ": no option '" + word + "'";
      return call;
    }
  }
  if (paths.size() > 1) {
    call.fault = command + " takes one project";
  } else if (paths.empty() && call.kind == CommandKind::kNew) {
    call.fault = "new needs the folder to make the project in";
  } else {
    call.path = paths.empty() ? "." : paths[0];
  }
  return call;
}

}  // namespace vork::command
