// The check of level pipes' made-up flows against the tolerance, on the factors of the step.
//
// Summed over a closed branch line those flows are a sink the size of a sprinkler's fraction,
// and the correction that would undo them (some 1E-06 psi) is below one single-precision step
// of the heads, so a level cluster stays level and the sink stays. In design-node mode the
// supply is held to the design flow plus the outflows, so the sink is taken out of the design
// node and every pressure comes out low.
#include "solver/level_row_flows.h"

#include <cmath>

#include "solver/linear_solve.h"
#include "solver/stored_real.h"

namespace vork {

void NumberRowEquations(const NetworkModel& net, IterationState& it) {
  const ElementTable& table = net.Elements;
  const int16_t rows = net.Values.RowCount;
  it.RowEquation.assign(static_cast<size_t>(rows) + 1, 0);
  int16_t n = 1;
  for (int16_t e = 1; e <= rows; ++e) {
    it.RowEquation[static_cast<size_t>(e)] = n;
    if (e < rows && table.At(e, col::kOwnNode) != table.At(e + 1, col::kOwnNode)) ++n;
  }
}

void KeepBuiltImbalance(IterationState& it) {
  const auto first = it.NodeImbalance.begin();
  it.BuiltImbalance.assign(first, first + it.EquationCount + 1);
}

void CheckLevelRowFlows(const NetworkModel& net, IterationState& it) {
  if (it.OutOfTolerance != 0 || it.NoFlowOnLevelRows || !it.TakeLevelFlowsAway) return;
  const NetworkValues& values = net.Values;
  const int16_t rows = values.RowCount;
  bool level = false;
  std::vector<float>& rhs = it.BuiltImbalance;
  for (int16_t e = 1; e <= rows; ++e) {
    if (!it.HeadDifferenceReplaced[static_cast<size_t>(e)]) continue;
    level = true;
    const float flow = net.Elements.At(e, col::kFlow);
    float& balance = rhs[static_cast<size_t>(it.RowEquation[static_cast<size_t>(e)])];
    balance = Stored(double(balance) - flow);
    // The last row's flow is also the supply's side of the design-flow equation.
    if (values.CalcMode == 1 && e == rows) {
      float& extra = rhs[static_cast<size_t>(it.EquationCount)];
      extra = Stored(double(extra) - flow);
    }
  }
  if (!level) return;
  ResubstituteCorrection(it, rhs, it.LevelCorrection);
  for (int i = 1; i <= it.EquationCount; ++i) {
    if (std::fabs(it.LevelCorrection[static_cast<size_t>(i)]) > values.AllowableImbalance) {
      it.NoFlowOnLevelRows = true;
      it.OutOfTolerance = 1;
      return;
    }
  }
}

}  // namespace vork
