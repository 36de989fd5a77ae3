// The demand-node check after a design-node calculation: a sprinkler more than 0.01 psi short
// of the design pressure shows that the design node was not the hydraulically most demanding
// one, and the user chooses between a recalculation and going on.
#include "results/demand_node_check.h"

#include "common/conversions.h"
#include "common/number_text.h"

namespace vork {
namespace {

constexpr float kHmdTolerance = 0.01f;  // psi a sprinkler may lie below the reference

// Running minimum over the sprinklers in row order. The last node that lowered the reference
// pressure is the one reported; a sprinkler within the tolerance below it is raised to it, so
// that the results show no sprinkler short of the reference.
int16_t FindMoreDemandingNode(ElementTable& table, const NetworkValues& values) {
  float reference = values.DesignPressure;
  int16_t found = 0;
  for (int row = 1; row <= values.RowCount; ++row) {
    if (table.At(row, col::kKFactor) == 0.0f || !(table.At(row, col::kPressure) < reference))
      continue;
    const double shortfall = static_cast<double>(reference) - table.At(row, col::kPressure);
    if (shortfall > kHmdTolerance) {
      found = RoundToInteger(table.At(row, col::kOwnNode));
      reference = table.At(row, col::kPressure);
    } else {
      table.At(row, col::kPressure) = reference;
      table.At(row, col::kOwnHead) =
          StoreReal(static_cast<double>(table.At(row, col::kElevation)) + reference);
    }
  }
  return found;
}

}  // namespace

int16_t DemandNodeCheck(ElementTable& table, const NetworkValues& values,
                        int16_t user_selected_node, RecalculationQuestion& question) {
  if (values.CalcMode != 1) return 0;
  int16_t status = 0;
  if (const int16_t node = FindMoreDemandingNode(table, values); node != 0) {
    const std::string message = std::string(user_selected_node != 0 ? "USER" : "PROGRAM") +
                                " SELECTED NODE" + NumberText(values.DesignNode) +
                                " IS NOT THE HMD NODE";
    status = question.Recalculate(message) ? node : 0;
  }
  // A design node the program chose is confirmed to the menu program by its negated number.
  if (user_selected_node == 0 && status == 0) {
    status = RoundToInteger(-static_cast<double>(values.DesignNode));
  }
  return status;
}

}  // namespace vork
