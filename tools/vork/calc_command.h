// `vork calc DIR|NAME.toml`: a project calculated in one command. The description and the
// project file are copied into a private work folder, the calculation is prepared there as the
// menu program prepares it and the calculation stage run there to its end; the summary and the
// verdict are printed, and after a converged calculation its files come back beside the
// description: NAME.OUT, NAME.VRK, the page NAME.html, the exports NAME.json, NAME-nodes.csv,
// NAME-pipes.csv (and NAME.pdf with --pdf). A calculation that gives no results brings nothing
// back: the folder keeps the files of the calculation before. The exit status is the menu
// program's for the same outcome.
#pragma once

#include <cstdio>
#include <string>

namespace vork::command {

struct CalcOptions {
  bool pdf = false;          // print the page to NAME.pdf with headless Chromium
  bool report = false;       // print the whole report, not the summary alone
  bool recalculate = false;  // a more demanding node found: calculate again with it at once
};

int CalcCommand(const std::string& given, const CalcOptions& options, std::FILE* out,
                std::FILE* err);

}  // namespace vork::command
