// The hydraulic calculation report as one printable HTML page, for the engineer to submit:
// the summary sheet (project and who it is for, the verdict with its numbered reasons and the
// warnings, the design basis, the open sprinklers against the design area, each water supply
// against its demand), a graph sheet per water supply, the worksheets of every element in
// element-number order and the node table (each open sprinkler with what it needs), with the
// reasons (R1 ...) and warnings (W1 ...) marked where they occur. Self-contained: the styles
// and the graphs stand in the page, there are no scripts and nothing is fetched.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "menu/area_search/area_search.h"
#include "menu/results/design_check.h"
#include "menu/results/node_results.h"
#include "menu/results/pipe_results.h"
#include "menu/project/project.h"
#include "menu/results/result_flags.h"
#include "menu/results/results_reader.h"

namespace vork::menu {

struct ReportInput {
  const Project* project = nullptr;
  const ResultsFile* results = nullptr;
  const DesignCheck* check = nullptr;  // the verdict, its reasons and warnings, the supplies
  std::vector<std::string> outcome;  // how the calculation ended, in the menu program's words
  std::vector<ResultFlag> flags;  // of the results, for the exports' columns
  std::string date;  // the day the report was made
  int exit_status = 0;  // the menu program's, for this outcome
  // The node table (NodeResults with the project) and the element table (PipeResults) of the
  // results, made once for the page and the exports, each of which reads them several times.
  // MakeReportInput makes them; where an input has none, NodeTable and PipeTable make them.
  std::shared_ptr<const std::map<int, NodeResult>> nodes;
  std::shared_ptr<const std::vector<PipeResult>> pipes;
  const AreaSearch* area_search = nullptr;  // the search that found the design area, if one did
};

std::shared_ptr<const std::map<int, NodeResult>> NodeTable(const ReportInput& input);
std::shared_ptr<const std::vector<PipeResult>> PipeTable(const ReportInput& input);

std::string ReportPage(const ReportInput& input);

// "TREE.html": the page stands beside the project file.
std::string ReportFileName(const Project& project);

// Text made safe to stand in HTML.
std::string EscapeHtml(const std::string& text);

}  // namespace vork::menu
