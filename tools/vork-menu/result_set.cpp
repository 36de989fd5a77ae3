// Making the page and the exports of a converged calculation.
#include "result_set.h"

#include <ctime>

#include "results_csv.h"
#include "results_json.h"
#include "run_warnings.h"
#include "water_supply.h"

namespace vork::menu {

ReportInput MakeReportInput(const Project& project, const CalculationOutcome& outcome,
                            const std::string& date) {
  ReportInput input;
  input.project = &project;
  input.results = &*outcome.results;
  input.demands = DemandsAtSupplies(project, *outcome.results);
  input.outcome = outcome.lines;
  input.flags = outcome.flags;
  input.warnings = RunWarnings(outcome.flags, *outcome.results);
  input.date = date;
  input.exit_status = outcome.exit_status;
  return input;
}

std::string Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return "";
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

std::vector<ResultSetFile> ResultSetFiles(const ReportInput& input) {
  const Project& project = *input.project;
  return {{ReportFileName(project), ReportPage(input)},
          {ResultsJsonFileName(project), ResultsJson(input)},
          {NodeTableCsvFileName(project), NodeTableCsv(input)},
          {PipeTableCsvFileName(project), PipeTableCsv(input)}};
}

std::vector<std::string> ResultSetFileNames(const Project& project) {
  return {ReportFileName(project), ResultsJsonFileName(project), NodeTableCsvFileName(project),
          PipeTableCsvFileName(project)};
}

}  // namespace vork::menu
