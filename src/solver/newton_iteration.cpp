// The damped Newton iteration on the nodal flow balances: set-up, the iteration loop and the
// head update. The heads it finds are total heads in psi, elevation included.
#include "solver/newton_iteration.h"

#include "common/conversions.h"
#include "solver/equations.h"
#include "solver/flat_start_gate.h"
#include "solver/iteration_polls.h"
#include "solver/level_row_flows.h"
#include "solver/linear_solve.h"
#include "solver/node_numbering.h"
#include "solver/pipe_law.h"
#include "solver/second_try.h"
#include "solver/step_control.h"
#include "solver/still_water.h"
#include "solver/stored_real.h"

namespace vork {
namespace {

constexpr int16_t kIterationLimit = 30000;
constexpr float kDefaultAllowableImbalance = 0.25f;  // psi of head correction
constexpr float kDefaultMinDampingFactor = 4.0f;

// Larger networks swing more in their first steps and start with a heavier damping.
float DefaultDampingFactor(int16_t row_count) {
  if (row_count <= 40) return 4;
  if (row_count <= 80) return 5;
  return 8;
}

void SetUpIteration(NetworkModel& net, const IterationSettings& settings, IterationState& it,
                    IterationPolls& polls) {
  NetworkValues& values = net.Values;
  IterationHost& host = polls.host();
  it.DampingFactor = settings.DampingFactor;
  it.MinDampingFactor = settings.MinDampingFactor;
  host.ShowStatus("PIPE PARAMETERS BEING PREPARED");
  PrepareElementConstants(net, settings.DefaultCFactor, it);
  polls.Poll();
  it.IterationNumber = 1;
  if (values.AllowableImbalance == 0) values.AllowableImbalance = kDefaultAllowableImbalance;
  if (it.MinDampingFactor == 0) it.MinDampingFactor = kDefaultMinDampingFactor;
  if (values.CalcMode == 1) {
    // The design sprinkler's flow at the design pressure; the supply's inflow is the extra
    // unknown, starting from the estimate.
    values.DesignFlow = StoreReal(values.DesignKFactor * Power(values.DesignPressure, 0.5));
    net.Elements.At(values.RowCount, col::kOutflow) = -values.InflowEstimate;
  }
  if (it.DampingFactor == 0) it.DampingFactor = DefaultDampingFactor(values.RowCount);
  if (it.DampingFactor < it.MinDampingFactor) it.DampingFactor = it.MinDampingFactor;
  it.InitialDampingFactor = it.DampingFactor;
  host.ShowTableHead();
  host.ShowStatus("CALCULATIONS IN PROGRESS.  PRESS 'D' TO CHANGE DAMPING FACTOR");
  it.IterationActive = 1;
  SizeNodeArrays(net, it);
  NumberNodes(net, it);
  FindRowUnknowns(net, it);
  NumberRowEquations(net, it);
  FindStillWater(net, it);
  KeepStartEstimates(net, it);
}

// Heads move against the correction by the relaxation factor; a boundary node's copy stays.
void UpdateHeads(NetworkModel& net, IterationState& it, IterationPolls& polls) {
  const double relaxation = it.RelaxationFactor;
  const float* correction = it.NodeCorrection.data();
  const int16_t rows = net.Values.RowCount;
  for (int16_t e = 1; e <= rows; ++e) {
    polls.Poll();
    float* r = net.Elements.Row(e);
    const int16_t own = it.UpdateOwnUnknown[static_cast<size_t>(e)];
    const int16_t far = it.UpdateFarUnknown[static_cast<size_t>(e)];
    if (own != 0) r[col::kOwnHead] = Stored(r[col::kOwnHead] - correction[own] * relaxation);
    if (far != 0) r[col::kFarHead] = Stored(r[col::kFarHead] - correction[far] * relaxation);
  }
  if (net.Values.CalcMode == 1) {
    float& inflow = net.Elements.Row(rows)[col::kOutflow];
    inflow = Stored(inflow - correction[it.NodeCount + 1] * relaxation);
  }
}

// The line of the table for the iteration just finished, shown as the number of the next.
IterationRow TableRow(const NetworkValues& values, const IterationState& it) {
  return {it.IterationNumber, values.AverageImbalance, it.MaximumImbalance,
          values.AllowableImbalance, RoundToInteger(it.DampingFactor)};
}

void Iterate(NetworkModel& net, const IterationSettings& settings, IterationState& it,
             IterationPolls& polls) {
  SetUpIteration(net, settings, it, polls);
  for (;;) {
    ++it.IterationsInAll;
    EvaluateElements(net, it, polls);
    ClearEquations(net.Values, it, polls);
    BuildEquations(net, it, polls);
    KeepBuiltImbalance(it);
    SolveCorrection(net.Values, it, polls);
    HoldFalseConvergence(net, it);
    CheckLevelRowFlows(net, it);
    ControlStep(net.Values, it, polls);
    if (it.Diverged) {
      StartSecondTry(net, it, polls.host());
      continue;
    }
    UpdateHeads(net, it, polls);
    if (it.OutOfTolerance == 0) {
      SettleStillHeads(net.Elements, it);
      it.IterationActive = 0;
      return;
    }
    ++it.IterationNumber;
    it.SettleCount = Stored(double(it.SettleCount) + 1);
    if (it.IterationNumber > kIterationLimit) {
      if (!it.SecondTryPending) StopIteration(IterationEnd::kIterationLimit);
      StartSecondTry(net, it, polls.host());
      continue;
    }
    if (StalledWithoutProgress(net.Values, it)) {
      StartSecondTry(net, it, polls.host());
      continue;
    }
    polls.Poll();
    polls.host().ShowTableRow(TableRow(net.Values, it));
  }
}

}  // namespace

std::string_view IterationOutcome::message() const {
  switch (end) {
    case IterationEnd::kConverged:
    case IterationEnd::kAborted:
      return {};
    case IterationEnd::kNoSolution:
      return "NO SOLUTION.  CHECK DATA FOR DISCONTINUITIES, ETC";
    case IterationEnd::kDiverged:
      return "DIVERGENCE OCCURRED.  CHECK FOR OVERSIZED, MISSING PIPES";
    case IterationEnd::kIterationLimit:
      return "ERROR.  MAX ITERATIONS EXCEEDED";
    case IterationEnd::kMissingPumpData:
      return "ERROR.  MISSING PUMP DATA";
    case IterationEnd::kMissingMeterData:
      return "ERROR.  MISSING OR BAD METER DATA";
  }
  return {};
}

IterationOutcome RunNewtonIteration(NetworkModel& net, const IterationSettings& settings,
                                    IterationState& it, IterationHost& host) {
  IterationPolls polls(host, it);
  try {
    Iterate(net, settings, it, polls);
  } catch (const IterationStop& stop) {
    return {stop.end};
  }
  return {IterationEnd::kConverged};
}

}  // namespace vork
