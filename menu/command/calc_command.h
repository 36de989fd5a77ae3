// `vork calc DIR|NAME.toml`: a project calculated in one command. The calculation is prepared
// in a private work folder as the menu program prepares it (the project read from its own
// folder, the hand-off files and the calculation's folder in the work folder) and the
// calculation stage run there to its end; the verdict and the summary are printed, and a
// completed calculation brings its set back beside the description, whole or not at all:
// NAME.OUT, NAME.VRK, the page NAME.html, the exports NAME.json, NAME-nodes.csv, NAME-pipes.csv
// (and NAME.pdf with --pdf). Anything less brings nothing back: the folder keeps the set of the
// last completed calculation. The exit status is the menu program's for the same outcome.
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
