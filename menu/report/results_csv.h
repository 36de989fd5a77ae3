// The node table and the pipe table of a converged calculation as CSV files for spreadsheets
// (NAME-nodes.csv, NAME-pipes.csv): a header row naming each column with its unit, then one
// row per node in number order, or per element in element order. Lines end in CR LF, as the
// CSV convention has them.
#pragma once

#include <string>

#include "menu/report/report_page.h"

namespace vork::menu {

std::string NodeTableCsv(const ReportInput& input);
std::string PipeTableCsv(const ReportInput& input);

// "C:TREE-nodes.csv", "C:TREE-pipes.csv": beside the project file, as the page.
std::string NodeTableCsvFileName(const Project& project);
std::string PipeTableCsvFileName(const Project& project);

}  // namespace vork::menu
