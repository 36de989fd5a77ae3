// The results of a converged calculation as JSON (NAME.json), for programs: the project, the
// calculation and how it ended, every supply with its demand, margin and verdict, every node,
// pipe and sprinkler with its figures and flags. The layout is the one docs/results.schema.json
// describes; `format` and `schema_version` at the top tell which layout a file has.
#pragma once

#include <string>

#include "menu/report/report_page.h"

namespace vork::menu {

// The layout's version: raised when a field is removed or changes its meaning; fields may be
// added within a version.
inline constexpr int kResultsSchemaVersion = 1;

std::string ResultsJson(const ReportInput& input);

// "C:TREE.json": beside the project file, as the page.
std::string ResultsJsonFileName(const Project& project);

}  // namespace vork::menu
