// Pump line with its direction rule, and the meter's equivalent pipe.
#include "solver/devices.h"

#include <cmath>

#include "common/conversions.h"
#include "solver/iteration_polls.h"
#include "solver/pipe_law.h"
#include "solver/stored_real.h"

namespace vork {
namespace {

// The first device 1 to count whose type code (item 1) equals the row's exactly; 0 if none.
// Two rows make one device, so the count is half the loader's row count.
template <typename Table>
int FindDevice(const Table& table, int16_t row_count, float code) {
  const int16_t count = RoundToInteger(row_count / 2.0);
  for (int device = 1; device <= count; ++device) {
    if (device > kMaxDevices) RaiseFault(kFaultSubscript);
    if (table[static_cast<size_t>(device)][1] == code) return device;
  }
  return 0;
}

}  // namespace

void EvaluatePump(NetworkModel& net, int16_t row) {
  float* r = net.Elements.Row(row);
  const int pump = FindDevice(net.Pumps, net.Values.PumpRowCount, r[col::kTypeCode]);
  if (pump == 0) StopIteration(IterationEnd::kMissingPumpData);
  const auto& item = net.Pumps[static_cast<size_t>(pump)];
  const float boost = Stored(std::fabs(double(r[col::kOwnHead]) - r[col::kFarHead]));
  r[col::kFlow] = Stored(item[4] + double(item[5]) * boost);
  r[col::kDerivative] = item[5];

  // The pump lifts from its higher-numbered node (suction) to its lower-numbered node
  // (discharge) and carries nothing unless the discharge head is above the suction head.
  const bool discharge_end = r[col::kOwnNode] < r[col::kFarNode];
  if (discharge_end) {
    if (r[col::kOwnHead] > r[col::kFarHead]) {
      r[col::kFlow] = -r[col::kFlow];
    } else {
      r[col::kFlow] = 0;
      r[col::kDerivative] = 0;
    }
  } else if (!(r[col::kOwnHead] < r[col::kFarHead])) {
    r[col::kFlow] = 0;
    r[col::kDerivative] = 0;
  }
}

void EvaluateMeter(NetworkModel& net, int16_t row) {
  float* r = net.Elements.Row(row);
  const int meter = FindDevice(net.Meters, net.Values.MeterRowCount, r[col::kTypeCode]);
  if (meter == 0) StopIteration(IterationEnd::kMissingMeterData);
  const auto& item = net.Meters[static_cast<size_t>(meter)];
  const float p0 = item[2], q0 = item[3];
  float drop = Stored(std::fabs(double(r[col::kOwnHead]) - r[col::kFarHead]));
  if (drop == 0) drop = kSmallestHeadDifference;
  const float scale = Stored(Divide(q0, Power(p0, 0.5)));

  if (!(r[col::kOwnNode] <
        r[col::kFarNode])) {  // higher-numbered end: the lower end's row just before, reversed
    const float* lower = net.Elements.Row(row - 1);
    r[col::kFlow] = -lower[col::kFlow];
    r[col::kDerivative] = lower[col::kDerivative];
    return;
  }
  // The lead row is the pipe just before the meter; on the table's first row there is none,
  // and the equivalent pipe would have the conductance 0 / 0.
  if (row <= 1) RaiseFault(kFaultDivisionByZero);
  const float* lead = net.Elements.Row(row - 1);
  const float lead_conductance = net.ElementCoef[static_cast<size_t>(row - 1)];
  float& conductance = net.ElementCoef[static_cast<size_t>(row)];
  r[col::kFlow] = Stored(-(lead[col::kFlow] + (double(drop) - p0) * scale));
  r[col::kDiameter] = lead[col::kDiameter];
  // A meter carrying no flow has no equivalent length: the division below is the fault.
  const float loss_scale = Stored(Power(std::fabs(r[col::kFlow]), kLossExponent));
  r[col::kLength] =
      Stored(Divide((double(p0) * lead_conductance) * lead[col::kLength], loss_scale));
  conductance = Stored(Divide(double(lead_conductance) * lead[col::kLength], r[col::kLength]));
  r[col::kDerivative] = Stored(PipeDerivative(drop, conductance));
}

}  // namespace vork
