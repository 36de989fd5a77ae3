// From equal start heads every pipe sees a drop of exactly 0, the law drives it with 1E-06 psi,
// the derivatives are enormous and the first corrections all but vanish, so the first step
// looks converged with nothing solved. The rows tell the truth: without those made-up flows,
// the balance of all nodes is what the given-head nodes actually deliver against the demand.
#include "solver/flat_start_gate.h"

#include <algorithm>
#include <cmath>

namespace vork {
namespace {

constexpr double kBalanceShare = 0.25;  // of the demand that may go undelivered

}  // namespace

void HoldFalseConvergence(const NetworkModel& net, IterationState& it) {
  if (it.OutOfTolerance == 1) {
    it.HasMoved = true;
    return;
  }
  if (it.HasMoved || !it.HoldFlatStarts) return;
  const NetworkValues& values = net.Values;
  double demand = values.CalcMode == 1 ? values.DesignFlow : 0.0;
  double balance = 0;
  for (int16_t e = 1; e <= values.RowCount; ++e) {
    const float* r = net.Elements.Row(e);
    demand += double(r[col::kDischarge]) + std::max(double(r[col::kOutflow]), 0.0);
    const double flow = it.HeadDifferenceReplaced[static_cast<size_t>(e)] ? 0.0 : r[col::kFlow];
    balance += flow + r[col::kOutflow] + r[col::kDischarge];
  }
  if (demand > 0 && std::fabs(balance) > kBalanceShare * demand) it.OutOfTolerance = 1;
}

}  // namespace vork
