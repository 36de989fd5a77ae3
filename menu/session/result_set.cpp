// Making the page and the exports of a converged calculation.
#include "menu/session/result_set.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "menu/report/results_csv.h"
#include "menu/report/results_json.h"
#include "menu/common/own_thread.h"


namespace vork::menu {

ReportInput MakeReportInput(const Project& project, const CalculationOutcome& outcome,
                            const std::string& date) {
  ReportInput input;
  input.project = &project;
  input.results = &*outcome.results;
  input.check = &*outcome.check;
  input.outcome = outcome.lines;
  input.flags = outcome.flags;
  input.date = date;
  input.exit_status = outcome.exit_status;
  input.nodes = outcome.nodes ? outcome.nodes : NodeTable(input);
  input.pipes = outcome.pipes ? outcome.pipes : PipeTable(input);
  if (outcome.area_search) input.area_search = &*outcome.area_search;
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

std::string CalculationDate() {
  const char* given = std::getenv("VORK_DATE");
  int year = 0, month = 0, day = 0;
  char rest = 0;
  const bool date = given != nullptr && std::strlen(given) == 10 &&
                    std::sscanf(given, "%4d-%2d-%2d%c", &year, &month, &day, &rest) == 3 &&
                    month >= 1 && month <= 12 && day >= 1 && day <= 31;
  return date ? std::string(given) : Today();
}

std::vector<ResultSetFile> ResultSetFiles(const ReportInput& input) {
  const Project& project = *input.project;
  // The page and the JSON, the largest two, are each made on a thread of their own beside the
  // tables (each only reads the input): with cores to spare, the set takes the page's time
  // rather than the sum of all four.
  const auto make_page = [&input] { return ReportPage(input); };
  const auto make_json = [&input] { return ResultsJson(input); };
  std::future<std::string> page = OnOwnThread(make_page);
  std::future<std::string> json = OnOwnThread(make_json);
  std::string nodes = NodeTableCsv(input);
  std::string pipes = PipeTableCsv(input);
  // Moved into the set, never copied: the page alone is some 8 MB at 10,000 nodes.
  std::vector<ResultSetFile> set;
  set.reserve(4);
  set.push_back({ReportFileName(project), MadeOrMake(page, make_page)});
  set.push_back({ResultsJsonFileName(project), MadeOrMake(json, make_json)});
  set.push_back({NodeTableCsvFileName(project), std::move(nodes)});
  set.push_back({PipeTableCsvFileName(project), std::move(pipes)});
  return set;
}

std::vector<std::string> ResultSetFileNames(const Project& project) {
  return {ReportFileName(project), ResultsJsonFileName(project), NodeTableCsvFileName(project),
          PipeTableCsvFileName(project)};
}

}  // namespace vork::menu
