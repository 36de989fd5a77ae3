// Correction statistics, oscillation control, divergence test and damping adaptation.
#include "solver/step_control.h"

#include <cmath>

#include "common/conversions.h"
#include "solver/stored_real.h"

namespace vork {
namespace {

constexpr float kOscillationFactor = 0.4f;  // what is kept of a correction that flipped sign
constexpr float kDivergenceLimit = 500.0f;  // psi of average correction: the run is lost
constexpr float kGrowthAllowance = 1.25f;   // growth of the average tolerated without damping
constexpr float kLowestDamping = 2.0f;      // the adaptation never applies more than half

}  // namespace

void ControlStep(NetworkValues& values, IterationState& it, IterationPolls& polls) {
  const int n = it.EquationCount;
  float* correction = it.NodeCorrection.data();
  float* recorded = it.CorrectionSign.data();
  const bool out_of_tolerance = it.OutOfTolerance == 1;
  float largest = 0, sum = 0;
  for (int i = 1; i <= n; ++i) {
    polls.Poll();
    const float size = std::fabs(correction[i]);
    if (size > largest) largest = size;
    sum = Stored(double(sum) + size);
    if (!out_of_tolerance) continue;
    // A correction that keeps flipping sign is an unknown swinging about its root.
    const float sign = correction[i] < 0 ? -1.0f : 1.0f;
    if (it.SettleCount == 1) continue;
    if (it.SettleCount == 2) {
      recorded[i] = sign;
      continue;
    }
    if (sign != recorded[i]) correction[i] = Stored(double(correction[i]) * kOscillationFactor);
    recorded[i] = sign;
  }
  it.MaximumImbalance = largest;
  const float average = Stored(Divide(sum, n));
  values.AverageImbalance = average;
  if (!out_of_tolerance) return;

  if (it.IterationNumber > 3 && average >= kDivergenceLimit) {
    // With the second try still to come the iteration starts again instead.
    if (it.SecondTryPending) {
      it.Diverged = true;
      return;
    }
    StopIteration(IterationEnd::kDiverged);
  }
  float damping = it.DampingFactor;
  const float previous = it.PreviousAverageImbalance;
  if (average > previous) {
    if (average > double(previous) * kGrowthAllowance) {
      damping = Stored(double(damping) + 1);
      it.SettleCount = Stored(double(it.SettleCount) - 1);
    }
  } else {
    if (damping > it.InitialDampingFactor || it.SettleCount >= 3) {
      damping = Stored(double(damping) - 1);
    }
    if (damping < it.MinDampingFactor) damping = it.MinDampingFactor;
    if (damping < kLowestDamping) damping = kLowestDamping;
  }
  it.DampingFactor = damping;
  it.PreviousAverageImbalance = average;
  it.RelaxationFactor = Stored(Divide(1, damping));
}

}  // namespace vork
