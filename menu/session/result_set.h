// The files a converged calculation leaves beside its project for people and for programs:
// the printable page NAME.html, the results as JSON (NAME.json) and the node and pipe tables
// for spreadsheets (NAME-nodes.csv, NAME-pipes.csv), all made from one report input.
#pragma once

#include <string>
#include <vector>

#include "menu/session/calculation_outcome.h"
#include "menu/project/project.h"
#include "menu/report/report_page.h"

namespace vork::menu {

struct ResultSetFile {
  std::string name;  // "TREE.html", beside the project file
  std::string bytes;
};

// What the page and the exports are made from: the project, the converged outcome (its
// results, flags and exit status) and the day they are made.
ReportInput MakeReportInput(const Project& project, const CalculationOutcome& outcome,
                            const std::string& date);

// The day the results are made, as the engineer's clock gives it: "2026-12-24".
std::string Today();
// The day of a calculation: VORK_DATE where it holds a date of that form (for a report made
// again as it was, and for tests), else Today().
std::string CalculationDate();

// The page first, then the exports.
std::vector<ResultSetFile> ResultSetFiles(const ReportInput& input);

// The names of those files, in the same order.
std::vector<std::string> ResultSetFileNames(const Project& project);

}  // namespace vork::menu
