// The hydraulic calculation report as one printable HTML page, for the engineer to submit:
// the summary sheet (project, design basis, each water supply against its demand, the verdict),
// a graph sheet per water supply, the worksheets of every element in element-number order and
// the node table, with the run's warnings marked where they occur. Self-contained: the styles
// and the graphs stand in the page, there are no scripts and nothing is fetched.
#pragma once

#include <string>
#include <vector>

#include "project.h"
#include "results_reader.h"
#include "run_warnings.h"
#include "water_supply.h"

namespace vork::menu {

struct ReportInput {
  const Project* project = nullptr;
  const ResultsFile* results = nullptr;
  std::vector<SupplyDemand> demands;
  std::vector<std::string> outcome;  // how the calculation ended, in the menu program's words
  std::vector<ResultFlag> flags;  // of the results
  std::vector<RunWarning> warnings;
  std::string date;  // the day the report was made
  int exit_status = 0;  // the menu program's, for this outcome
};

std::string ReportPage(const ReportInput& input);

// "TREE.html": the page stands beside the project file.
std::string ReportFileName(const Project& project);

// Text made safe to stand in HTML.
std::string EscapeHtml(const std::string& text);

}  // namespace vork::menu
