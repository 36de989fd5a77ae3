// The damped Newton iteration on the nodal flow balances: set-up, the iteration loop and the
// head update. The heads it finds are total heads in psi, elevation included.
#include "solver/newton_iteration.h"

#include "common/conversions.h"
#include "console/poll_keyboard.h"
#include "console/prompts.h"
#include "driver/hand_back.h"
#include "driver/run_state.h"
#include "solver/equations.h"
#include "solver/flat_start_gate.h"
#include "solver/iteration_table.h"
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

void ShowStatus(Run& run, const char* message) {
  run.console.MessageText = message;
  ShowStatus(run.console);
}

// Larger networks swing more in their first steps and start with a heavier damping.
float DefaultDampingFactor(int16_t row_count) {
  if (row_count <= 40) return 4;
  if (row_count <= 80) return 5;
  return 8;
}

void SetUpIteration(Run& run) {
  NetworkValues& values = run.net.Values;
  CalcParameters& params = run.params;
  ShowStatus(run, "PIPE PARAMETERS BEING PREPARED");
  PrepareElementConstants(run);
  PollKeyboard(run);
  run.iter.IterationNumber = 1;
  if (values.AllowableImbalance == 0) values.AllowableImbalance = kDefaultAllowableImbalance;
  if (params.MinDampingFactor == 0) params.MinDampingFactor = kDefaultMinDampingFactor;
  if (values.CalcMode == 1) {
    // The design sprinkler's flow at the design pressure; the supply's inflow is the extra
    // unknown, starting from the estimate.
    values.DesignFlow = StoreReal(values.DesignKFactor * Power(values.DesignPressure, 0.5));
    run.net.Elements.At(values.RowCount, 8) = -values.InflowEstimate;
  }
  if (params.DampingFactor == 0) params.DampingFactor = DefaultDampingFactor(values.RowCount);
  if (params.DampingFactor < params.MinDampingFactor) {
    params.DampingFactor = params.MinDampingFactor;
  }
  run.iter.InitialDampingFactor = params.DampingFactor;
  DrawIterationTableHead(run);
  ShowStatus(run, "CALCULATIONS IN PROGRESS.  PRESS 'D' TO CHANGE DAMPING FACTOR");
  run.iter.IterationActive = 1;
  SizeNodeArrays(run);
  NumberNodes(run);
  FindRowUnknowns(run);
  NumberRowEquations(run);
  FindStillWater(run);
  KeepStartEstimates(run);
}

// Heads move against the correction by the relaxation factor; a boundary node's copy stays.
void UpdateHeads(Run& run) {
  IterationState& it = run.iter;
  const double relaxation = it.RelaxationFactor;
  const float* correction = it.NodeCorrection.data();
  const int16_t rows = run.net.Values.RowCount;
  for (int16_t e = 1; e <= rows; ++e) {
    PollKeyboard(run);
    float* r = run.net.Elements.Row(e);
    const int16_t own = it.UpdateOwnUnknown[static_cast<size_t>(e)];
    const int16_t far = it.UpdateFarUnknown[static_cast<size_t>(e)];
    if (own != 0) r[6] = Stored(r[6] - correction[own] * relaxation);
    if (far != 0) r[9] = Stored(r[9] - correction[far] * relaxation);
  }
  if (run.net.Values.CalcMode == 1) {
    float& inflow = run.net.Elements.Row(rows)[8];
    inflow = Stored(inflow - correction[it.NodeCount + 1] * relaxation);
  }
}

}  // namespace

void RunNewtonIteration(Run& run) {
  SetUpIteration(run);
  IterationState& it = run.iter;
  for (;;) {
    ++it.IterationsInAll;
    EvaluateElements(run);
    ClearEquations(run);
    BuildEquations(run);
    KeepBuiltImbalance(run);
    SolveCorrection(run);
    HoldFalseConvergence(run);
    CheckLevelRowFlows(run);
    ControlStep(run);
    if (it.Diverged) {
      StartSecondTry(run);
      continue;
    }
    UpdateHeads(run);
    if (it.OutOfTolerance == 0) {
      SettleStillHeads(run);
      it.IterationActive = 0;
      return;
    }
    ++it.IterationNumber;
    it.SettleCount = Stored(double(it.SettleCount) + 1);
    if (it.IterationNumber > kIterationLimit) {
      if (!it.SecondTryPending) FailRun(run, "ERROR.  MAX ITERATIONS EXCEEDED");
      StartSecondTry(run);
      continue;
    }
    if (StalledWithoutProgress(run)) {
      StartSecondTry(run);
      continue;
    }
    PollKeyboard(run);
    ShowIterationRow(run);
  }
}

}  // namespace vork
