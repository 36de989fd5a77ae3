// Hazen-Williams conductance of every row, and the flow law of a pipe row with its sprinkler.
#include "solver/pipe_law.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <vector>

#include "common/conversions.h"
#include "network/type_codes.h"
#include "solver/stored_real.h"

namespace vork {
namespace {

// C^1.85 / 4.52: the part of the conductance that the pipe's material sets.
float MaterialFactor(double c_factor) {
  return StoreReal(Power(c_factor, kLossExponent) / kFrictionFactor);
}

bool IsSupply(const NetworkValues& values, float node) {
  return node == values.SupplyNode1 || node == values.SupplyNode2 || node == values.SupplyNode3;
}

// G^0.5405 / |dP|^0.4595 x 0.5405, from G^0.5405.
double DerivativeFromPower(double drop, double conductance_power) {
  return Divide(conductance_power, Power(drop, kDerivativeExponent)) * kFlowExponent;
}

bool SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

// A pipe row's conductance is the same in every element pass, and its power with it.
double ConductancePowerOf(IterationState& it, int16_t row, float conductance) {
  std::vector<IterationState::KeptPipeLaw>& memo = it.KeptPipeLaws;
  IterationState::KeptPipeLaw& entry = memo[static_cast<size_t>(row)];
  if (!entry.known || !SameBits(entry.conductance, conductance)) {
    entry.power = Power(conductance, kFlowExponent);
    entry.conductance = conductance;
    entry.known = true;
  }
  return entry.power;
}

// The discharge K p^0.5 of a sprinkler on the row, at the pressure of the row's own node.
void EvaluateSprinkler(const NetworkValues& values, float* r) {
  if (r[col::kKFactor] == 0) return;
  r[col::kPressure] = Stored(double(r[col::kOwnHead]) - r[col::kElevation]);
  if (r[col::kPressure] < 0) {  // head below the sprinkler's elevation: it runs dry
    r[col::kDischarge] = 0;
    return;
  }
  const float k_factor = r[col::kKFactor] == 1 ? values.DefaultKFactor : r[col::kKFactor];
  r[col::kDischarge] = Stored(k_factor * Power(r[col::kPressure], 0.5));
}

}  // namespace

void PrepareElementConstants(NetworkModel& net, int16_t default_c_factor, IterationState& it) {
  // The factors of the table's C-factors, worked once; the default's is worked on each of its
  // rows, so that a default the law cannot take faults only where it is used.
  float table_factors[std::size(kPipeTypeCodes)];
  for (size_t i = 0; i < std::size(kPipeTypeCodes); ++i) {
    const int16_t c_factor = kPipeTypeCodes[i].c_factor;
    table_factors[i] = c_factor == 0 ? 0.0f : MaterialFactor(c_factor);
  }
  // A type code outside the table keeps the factor of the most recent row.
  float factor = 0;
  // The derivative's conductance power is worked at the first element pass that needs it.
  it.KeptPipeLaws.assign(static_cast<size_t>(net.Values.RowCount) + 1, {});
  for (int16_t e = 1; e <= net.Values.RowCount; ++e) {
    const float code = net.Elements.At(e, col::kTypeCode);
    float& conductance = net.ElementCoef.at(static_cast<size_t>(e));
    if (IsDeviceCode(code)) {  // pumps, meters and other devices have no pipe friction
      conductance = 0;
      continue;
    }
    if (const PipeTypeCode* type = FindPipeTypeCode(code)) {
      factor = type->c_factor == 0 ? MaterialFactor(default_c_factor)
                                   : table_factors[static_cast<size_t>(type - kPipeTypeCodes)];
    }
    const double diameter = net.Elements.At(e, col::kDiameter);
    const double length = net.Elements.At(e, col::kLength);
    conductance = StoreReal(Divide(factor * Power(diameter, kDiameterExponent), length));
  }
}

double PipeFlow(double drop, double conductance) {
  return Power(drop * conductance, kFlowExponent);
}

double PipeDerivative(double drop, double conductance) {
  return DerivativeFromPower(drop, Power(conductance, kFlowExponent));
}

bool EvaluatePipeRow(NetworkModel& net, IterationState& it, int16_t row) {
  float* r = net.Elements.Row(row);
  const float conductance = net.ElementCoef[static_cast<size_t>(row)];
  const float h_own = r[col::kOwnHead], h_far = r[col::kFarHead];
  // A supply never takes water back: flow into a supply node is cut off, flow out of it is free.
  if (h_own > h_far && IsSupply(net.Values, r[col::kFarNode])) {
    r[col::kFlow] = 0;
    r[col::kDerivative] = 0;
    return false;
  }
  float drop = Stored(double(h_own) - h_far);
  const bool replaced = drop == 0;
  if (replaced) drop = kSmallestHeadDifference;
  // Once level pipes' made-up flows have been found to matter, a level pipe carries nothing;
  // its derivative stays, so the matrix keeps its entry.
  const bool carries = !(replaced && it.NoFlowOnLevelRows);
  IterationState::KeptPipeLaw& kept = it.KeptPipeLaws[static_cast<size_t>(row)];
  if (carries && kept.flow_known && kept.known && SameBits(kept.drop, drop) &&
      SameBits(kept.conductance, conductance)) {
    r[col::kFlow] = kept.flow;
    r[col::kDerivative] = kept.derivative;
  } else {
    const double sign = drop < 0 ? -1.0 : 1.0;
    const double magnitude = std::fabs(drop);
    r[col::kFlow] = carries ? Stored(sign * PipeFlow(magnitude, conductance)) : 0.0f;
    r[col::kDerivative] =
        Stored(DerivativeFromPower(magnitude, ConductancePowerOf(it, row, conductance)));
    // Only a flow the law worked is kept, never a level pipe's nothing.
    kept.flow_known = carries;
    kept.drop = drop;
    kept.flow = r[col::kFlow];
    kept.derivative = r[col::kDerivative];
  }
  EvaluateSprinkler(net.Values, r);
  return replaced;
}

void EvaluateStillRow(NetworkModel& net, int16_t row) {
  float* r = net.Elements.Row(row);
  r[col::kFlow] = 0;
  r[col::kDerivative] = 0;
  EvaluateSprinkler(net.Values, r);
}

}  // namespace vork
