// Gathering the warnings of a calculation for the report.
#include "menu/results/run_warnings.h"

#include "menu/results/node_results.h"
#include "menu/common/text.h"

namespace vork::menu {
namespace {

constexpr float kHighestEstimate = 327.67f;  // psi: 32767 hundredths

}  // namespace

std::vector<RunWarning> RunWarnings(const std::vector<ResultFlag>& flags,
                                    const ResultsFile& results) {
  return RunWarnings(flags, NodeResults(results));
}

std::vector<RunWarning> RunWarnings(const std::vector<ResultFlag>& flags,
                                    const std::map<int, NodeResult>& nodes) {
  std::vector<RunWarning> warnings;
  for (const ResultFlag& flag : flags) warnings.push_back({flag.node, flag.element, flag.text});
  for (const auto& [number, node] : nodes) {
    if (node.pressure > kHighestEstimate) {
      warnings.push_back({number, 0,
                          "RESIDUAL PRESSURE TOO HIGH AT NODE " + std::to_string(number) + ": " +
                              Fixed(node.pressure, 2) + " PSI, THE PROJECT FILE KEEPS 327.67"});
    }
  }
  return warnings;
}

}  // namespace vork::menu
