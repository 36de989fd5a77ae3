// Hazen-Williams conductance of every row, and the flow law of a pipe row with its sprinkler.
#include "solver/pipe_law.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "common/conversions.h"
#include "driver/run_state.h"
#include "solver/stored_real.h"

namespace vork {
namespace {

// C^1.85 / 4.52: the part of the conductance that the pipe's material sets.
float MaterialFactor(double c_factor) {
  return StoreReal(Power(c_factor, kFrictionExponent) / kFrictionDivisor);
}

bool IsSupply(const NetworkValues& values, float node) {
  return node == values.SupplyNode1 || node == values.SupplyNode2 || node == values.SupplyNode3;
}

// G^0.5405 / |dP|^0.4595 x 0.5405, from G^0.5405.
double DerivativeFromPower(double drop, double conductance_power) {
  return Divide(conductance_power, Power(drop, kDerivativeExponent)) * kFlowExponent;
}

// A pipe row's conductance is the same in every element pass, and its power with it.
double ConductancePowerOf(Run& run, int16_t row, float conductance) {
  std::vector<IterationState::ConductancePower>& memo = run.iter.PipeConductancePower;
  IterationState::ConductancePower& entry = memo[static_cast<size_t>(row)];
  if (!entry.known ||
      std::bit_cast<uint32_t>(entry.conductance) != std::bit_cast<uint32_t>(conductance)) {
    entry.power = Power(conductance, kFlowExponent);
    entry.conductance = conductance;
    entry.known = true;
  }
  return entry.power;
}

// The discharge K p^0.5 of a sprinkler on the row, at the pressure of the row's own node.
void EvaluateSprinkler(const NetworkValues& values, float* r) {
  if (r[3] == 0) return;
  r[11] = Stored(double(r[6]) - r[7]);
  if (r[11] < 0) {  // head below the sprinkler's elevation: it runs dry
    r[10] = 0;
    return;
  }
  const float k_factor = r[3] == 1 ? values.DefaultKFactor : r[3];
  r[10] = Stored(k_factor * Power(r[11], 0.5));
}

}  // namespace

void PrepareElementConstants(Run& run) {
  const float f120 = MaterialFactor(120), f150 = MaterialFactor(150);
  const float f100 = MaterialFactor(100), f140 = MaterialFactor(140);
  // A type code outside the table keeps the factor of the most recent row.
  float factor = 0;
  // The derivative's conductance power is worked at the first element pass that needs it.
  run.iter.PipeConductancePower.assign(static_cast<size_t>(run.net.Values.RowCount) + 1, {});
  for (int16_t e = 1; e <= run.net.Values.RowCount; ++e) {
    const float code = run.net.Elements.At(e, 14);
    float& conductance = run.net.ElementCoef.at(static_cast<size_t>(e));
    if (code >= 80) {  // pumps, meters and other devices have no pipe friction
      conductance = 0;
      continue;
    }
    if (code == 1) {
      factor = MaterialFactor(run.params.DefaultCFactor);
    } else if (code == 2 || code == 7 || code == 10) {
      factor = f150;
    } else if (code == 3 || code == 4 || code == 9) {
      factor = f120;
    } else if (code == 5 || code == 8 || code == 11) {
      factor = f100;
    } else if (code == 6) {
      factor = f140;
    }
    const double diameter = run.net.Elements.At(e, 4);
    const double length = run.net.Elements.At(e, 5);
    conductance = StoreReal(Divide(factor * Power(diameter, kDiameterExponent), length));
  }
}

double PipeFlow(double drop, double conductance) {
  return Power(drop * conductance, kFlowExponent);
}

double PipeDerivative(double drop, double conductance) {
  return DerivativeFromPower(drop, Power(conductance, kFlowExponent));
}

bool EvaluatePipeRow(Run& run, int16_t row) {
  float* r = run.net.Elements.Row(row);
  const float conductance = run.net.ElementCoef[static_cast<size_t>(row)];
  const float h_own = r[6], h_far = r[9];
  // A supply never takes water back: flow into a supply node is cut off, flow out of it is free.
  if (h_own > h_far && IsSupply(run.net.Values, r[2])) {
    r[12] = 0;
    r[13] = 0;
    return false;
  }
  float drop = Stored(double(h_own) - h_far);
  const bool replaced = drop == 0;
  if (replaced) drop = kSmallestHeadDifference;
  const double sign = drop < 0 ? -1.0 : 1.0;
  const double magnitude = std::fabs(drop);
  // Once level pipes' made-up flows have been found to matter, a level pipe carries nothing;
  // its derivative stays, so the matrix keeps its entry.
  r[12] = replaced && run.iter.NoFlowOnLevelRows ? 0.0f
                                                 : Stored(sign * PipeFlow(magnitude, conductance));
  r[13] = Stored(DerivativeFromPower(magnitude, ConductancePowerOf(run, row, conductance)));
  EvaluateSprinkler(run.net.Values, r);
  return replaced;
}

void EvaluateStillRow(Run& run, int16_t row) {
  float* r = run.net.Elements.Row(row);
  r[12] = 0;
  r[13] = 0;
  EvaluateSprinkler(run.net.Values, r);
}

}  // namespace vork
