// Finding the residual-pressure warnings of a calculation in its node table.
#include "run_warnings.h"

#include "results_tables.h"
#include "text.h"

namespace vork::menu {
namespace {

constexpr float kHighestEstimate = 327.67f;  // psi: 32767 hundredths

}  // namespace

std::vector<RunWarning> ResidualPressureWarnings(const ResultsFile& results) {
  std::vector<RunWarning> warnings;
  for (const auto& [number, node] : NodeResults(results)) {
    if (node.pressure > kHighestEstimate) {
      warnings.push_back({number, 0,
                          "RESIDUAL PRESSURE TOO HIGH AT NODE " + std::to_string(number) + ": " +
                              Fixed(node.pressure, 2) + " PSI, THE PROJECT FILE KEEPS 327.67"});
    } else if (node.pressure <= 0) {
      warnings.push_back({number, 0,
                          "NEGATIVE RESIDUAL PRESSURE AT NODE " + std::to_string(number) + ": " +
                              Fixed(node.pressure, 2) + " PSI"});
    }
  }
  return warnings;
}

}  // namespace vork::menu
