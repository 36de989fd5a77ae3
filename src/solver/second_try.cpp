// Start estimates kept for the second try, the stall test, and the restart itself.
//
// Two ways the ordinary iteration fails on networks that have a solution: a node next to a
// supply that starts above the supply's head has its only tie to the given head cut by the
// one-way rule, so the first correction moves every head together by a huge amount; and with
// many sprinklers open the step is far too long, because the matrix leaves out the sprinklers'
// own derivative, and the iteration falls into a cycle the damping never leaves.
#include "solver/second_try.h"

#include <algorithm>

namespace vork {
namespace {

// The longest converging ordinary run needs some tens of iterations; one that finds no new
// lowest average correction in this many is caught in a cycle.
constexpr int16_t kStallIterations = 500;
constexpr float kFirstPreviousAverage = 500;

}  // namespace

void KeepStartEstimates(const NetworkModel& net, IterationState& it) {
  const ElementTable& table = net.Elements;
  const int16_t rows = net.Values.RowCount;
  it.StartEstimates.assign(2 * static_cast<size_t>(rows) + 2, 0.0f);
  for (int16_t e = 1; e <= rows; ++e) {
    it.StartEstimates[2 * static_cast<size_t>(e)] = table.At(e, col::kOwnHead);
    it.StartEstimates[2 * static_cast<size_t>(e) + 1] = table.At(e, col::kFarHead);
  }
  it.StartInflow = table.At(rows, col::kOutflow);
  it.SprinklerDerivative.assign(static_cast<size_t>(rows) + 1, 0.0f);
  it.SecondTryPending = it.TryStifferIteration;
  it.LowestAverageImbalance = -1;
  it.IterationsSinceLowest = 0;
}

bool StalledWithoutProgress(const NetworkValues& values, IterationState& it) {
  if (!it.SecondTryPending) return false;
  const float average = values.AverageImbalance;
  if (it.LowestAverageImbalance < 0 || average < it.LowestAverageImbalance) {
    it.LowestAverageImbalance = average;
    it.IterationsSinceLowest = 0;
    return false;
  }
  return ++it.IterationsSinceLowest >= kStallIterations;
}

void StartSecondTry(NetworkModel& net, IterationState& it, IterationHost& host) {
  ElementTable& table = net.Elements;
  const int16_t rows = net.Values.RowCount;
  for (int16_t e = 1; e <= rows; ++e) {
    table.At(e, col::kOwnHead) = it.StartEstimates[2 * static_cast<size_t>(e)];
    table.At(e, col::kFarHead) = it.StartEstimates[2 * static_cast<size_t>(e) + 1];
  }
  if (net.Values.CalcMode == 1) table.At(rows, col::kOutflow) = it.StartInflow;
  it.SecondTryPending = false;
  it.StiffIteration = true;
  it.Diverged = false;
  it.IterationNumber = 1;  // the linear step chooses its pivots again
  it.SettleCount = 1;
  it.PreviousAverageImbalance = kFirstPreviousAverage;
  it.OutOfTolerance = 1;
  it.RelaxationFactor = 0;
  it.DampingFactor = it.InitialDampingFactor;
  std::fill(it.CorrectionSign.begin(), it.CorrectionSign.end(), 0.0f);
  host.ShowStatus("STARTING AGAIN WITH A STIFFER ITERATION.  PRESS 'D' TO CHANGE DAMPING FACTOR");
  host.ClearTableRows();
}

}  // namespace vork
