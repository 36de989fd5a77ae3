// Element pass, clearing and equation build of one Newton iteration.
#include "solver/equations.h"

#include <cmath>

#include "console/poll_keyboard.h"
#include "driver/run_state.h"
#include "solver/devices.h"
#include "solver/pipe_law.h"
#include "solver/stored_real.h"

namespace vork {
namespace {

// The stiffer iteration's own derivative of a sprinkler's discharge K p^0.5 by its pressure p.
void SprinklerDerivative(Run& run, int16_t e) {
  const float* r = run.net.Elements.Row(e);
  float& derivative = run.iter.SprinklerDerivative[static_cast<size_t>(e)];
  derivative = r[3] != 0 && r[11] > 0 ? Stored(0.5 * r[10] / r[11]) : 0.0f;
}

// The places of the entries the build writes, each in the equation of its row.
void FindBuildPlaces(Run& run) {
  IterationState& it = run.iter;
  const size_t size = static_cast<size_t>(run.net.Values.RowCount) + 1;
  it.BuildOwnPlace.assign(size, -1);
  it.BuildFarPlace.assign(size, -1);
  for (size_t e = 1; e < size; ++e) {
    const int n = it.RowEquation.at(e);
    const int16_t own = it.BuildOwnUnknown[e];
    const int16_t far = it.BuildFarUnknown[e];
    if (own != 0) it.BuildOwnPlace[e] = it.NodeMatrix.Place(n, own);
    if (far != 0) it.BuildFarPlace[e] = it.NodeMatrix.Place(n, far);
  }
  it.BuildPlacesGeneration = it.NodeMatrix.pattern_generation();
}

}  // namespace

void EvaluateElements(Run& run) {
  const int16_t rows = run.net.Values.RowCount;
  if (rows > run.net.Elements.last_row()) RaiseFault(kFaultSubscript);
  const bool still_water = run.iter.HasStillWater;
  for (int16_t e = 1; e <= rows; ++e) {
    PollKeyboard(run);
    const double type = std::floor(run.net.Elements.Row(e)[14]);
    bool replaced = false;
    if (still_water && run.iter.StillRow[static_cast<size_t>(e)]) {
      EvaluateStillRow(run, e);
      if (run.iter.StiffIteration) SprinklerDerivative(run, e);
    } else if (type >= 80 && type <= 84) {
      EvaluateMeter(run, e);
    } else if (type >= 90 && type <= 94) {
      EvaluatePump(run, e);
    } else {
      replaced = EvaluatePipeRow(run, e);
      if (run.iter.StiffIteration) SprinklerDerivative(run, e);
    }
    run.iter.HeadDifferenceReplaced[static_cast<size_t>(e)] = replaced ? 1 : 0;
  }
}

void ClearEquations(Run& run) {
  IterationState& it = run.iter;
  const int extra = run.net.Values.CalcMode == 1 ? 1 : 0;
  const int size = it.NodeCount + extra;
  if (size > it.Bound) RaiseFault(kFaultSubscript);
  for (int i = 1; i <= size; ++i) {
    PollKeyboard(run);
    it.NodeImbalance[static_cast<size_t>(i)] = 0;
    it.NodeCorrection[static_cast<size_t>(i)] = 0;
  }
  it.NodeMatrix.ClearValues();  // only the entries the build writes were ever written
}

void BuildEquations(Run& run) {
  IterationState& it = run.iter;
  const ElementTable& table = run.net.Elements;
  const NetworkValues& values = run.net.Values;
  const int16_t rows = values.RowCount;
  SparseMatrix& matrix = it.NodeMatrix;
  int16_t n = 1;
  // What the supply has to deliver: the design flow plus every discharge and outflow but the
  // last row's, which is the supply's own inflow in design-node mode.
  float delivered = values.DesignFlow;
  const bool places_known = it.BuildPlacesGeneration == matrix.pattern_generation();
  const bool still_water = it.HasStillWater;
  for (int16_t e = 1; e <= rows; ++e) {
    PollKeyboard(run);
    const float* r = table.Row(e);
    const int16_t own = it.BuildOwnUnknown[static_cast<size_t>(e)];
    const int16_t far = it.BuildFarUnknown[static_cast<size_t>(e)];
    const float derivative = std::fabs(r[13]);
    if (own != 0) {
      float& entry = places_known ? matrix.AtPlace(n, it.BuildOwnPlace[static_cast<size_t>(e)])
                                  : matrix.At(n, own);
      // A still node's rows carry nothing: its equation is its correction alone, held at 0.
      const float own_derivative =
          still_water && it.StillNodeFirstRow[static_cast<size_t>(e)] ? 1.0f : derivative;
      entry = it.StiffIteration ? Stored(double(entry) + own_derivative +
                                         it.SprinklerDerivative[static_cast<size_t>(e)])
                                : Stored(double(entry) + own_derivative);
    }
    // Set, not added: of two elements to the same far node the later row's derivative stands.
    if (far != 0) {
      (places_known ? matrix.AtPlace(n, it.BuildFarPlace[static_cast<size_t>(e)])
                    : matrix.At(n, far)) = -derivative;
    }
    float& balance = it.NodeImbalance[static_cast<size_t>(n)];
    balance = Stored(((double(balance) + r[12]) + r[8]) + r[10]);
    if (e == rows) break;
    delivered = Stored((double(r[10]) + delivered) + r[8]);
    if (r[1] != table.Row(e + 1)[1]) ++n;
  }
  if (values.CalcMode == 1) {
    const int16_t k = it.NodeCount;
    matrix.CopyRow(k, k + 1, k);
    matrix.At(k, k + 1) = 1;
    it.NodeImbalance[static_cast<size_t>(k + 1)] = Stored(double(table.Row(rows)[12]) - delivered);
    n = static_cast<int16_t>(k + 1);
  }
  it.EquationCount = n;
  if (!places_known) FindBuildPlaces(run);
}

}  // namespace vork
