// Element pass, clearing and equation build of one Newton iteration.
#include "solver/equations.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#include "common/helper_threads.h"
#include "network/type_codes.h"
#include "solver/devices.h"
#include "solver/pipe_law.h"
#include "solver/stored_real.h"

namespace vork {
namespace {

// The stiffer iteration's own derivative of a sprinkler's discharge K p^0.5 by its pressure p.
void SprinklerDerivative(const NetworkModel& net, IterationState& it, int16_t e) {
  const float* r = net.Elements.Row(e);
  float& derivative = it.SprinklerDerivative[static_cast<size_t>(e)];
  derivative = r[col::kKFactor] != 0 && r[col::kPressure] > 0
                   ? Stored(0.5 * r[col::kDischarge] / r[col::kPressure])
                   : 0.0f;
}

// The places of the entries the build writes, each in the equation of its row.
void FindBuildPlaces(const NetworkValues& values, IterationState& it) {
  const size_t size = static_cast<size_t>(values.RowCount) + 1;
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

// One row of the element pass. Each row writes only its own row of the table and its own
// entries of the iteration's per-row arrays; a meter also reads the row just before it.
void EvaluateRow(NetworkModel& net, IterationState& it, int16_t e) {
  const double type = std::floor(net.Elements.Row(e)[col::kTypeCode]);
  bool replaced = false;
  if (it.HasStillWater && it.StillRow[static_cast<size_t>(e)]) {
    EvaluateStillRow(net, e);
    if (it.StiffIteration) SprinklerDerivative(net, it, e);
  } else if (IsMeterCode(type)) {
    EvaluateMeter(net, e);
  } else if (IsPumpCode(type)) {
    EvaluatePump(net, e);
  } else {
    replaced = EvaluatePipeRow(net, it, e);
    if (it.StiffIteration) SprinklerDerivative(net, it, e);
  }
  it.HeadDifferenceReplaced[static_cast<size_t>(e)] = replaced ? 1 : 0;
}

// Below this many rows a pass is too short to share.
constexpr int kSharedPassRows = 4096;

// Where chunk k of the pass begins: never on a meter's row, which reads the row before it.
int ChunkStart(const NetworkModel& net, int rows, int chunk_rows, int k) {
  int e = 1 + k * chunk_rows;
  if (k == 0 || e > rows) return std::min(e, rows + 1);
  while (e <= rows && IsMeterCode(std::floor(net.Elements.Row(e)[col::kTypeCode]))) ++e;
  return e;
}

// The pass with the helper threads: every row is worked first, the chunks in any order, then the
// polls are made as the plain pass makes them, one per row up to the first row whose work
// stopped (a fault, or a device without its data), which then stops the pass. The polls'
// answers touch nothing a row's work reads or writes, and a stopped pass ends the run before
// any row's values are used, so the pass ends as the plain one does.
void EvaluateSharedPass(NetworkModel& net, IterationState& it, IterationPolls& polls,
                        HelperThreads& helpers) {
  const int rows = net.Values.RowCount;
  const int chunk_rows = it.SharedPassChunkRows;
  const int chunks = (rows + chunk_rows - 1) / chunk_rows;
  struct Stop {
    int row = 0;
    std::exception_ptr error;
  };
  std::vector<Stop> stops(static_cast<size_t>(chunks));
  helpers.Share(chunks, [&](int k) {
    const int last = ChunkStart(net, rows, chunk_rows, k + 1) - 1;
    int e = ChunkStart(net, rows, chunk_rows, k);
    try {
      for (; e <= last; ++e) EvaluateRow(net, it, static_cast<int16_t>(e));
    } catch (...) {
      stops[static_cast<size_t>(k)] = {e, std::current_exception()};
    }
  });
  const Stop* first = nullptr;
  for (const Stop& stop : stops) {
    if (stop.row != 0) {
      first = &stop;
      break;
    }
  }
  const int polled = first != nullptr ? first->row : rows;
  for (int e = 1; e <= polled; ++e) polls.Poll();
  if (first != nullptr) std::rethrow_exception(first->error);
}

}  // namespace

void EvaluateElements(NetworkModel& net, IterationState& it, IterationPolls& polls) {
  const int16_t rows = net.Values.RowCount;
  if (rows > net.Elements.last_row()) RaiseFault(kFaultSubscript);
  if (rows >= kSharedPassRows && it.SharedPassChunkRows > 0) {
    if (HelperThreads* helpers = HelperThreads::Get()) {
      return EvaluateSharedPass(net, it, polls, *helpers);
    }
  }
  for (int16_t e = 1; e <= rows; ++e) {
    polls.Poll();
    EvaluateRow(net, it, e);
  }
}

void ClearEquations(const NetworkValues& values, IterationState& it, IterationPolls& polls) {
  const int extra = values.CalcMode == 1 ? 1 : 0;
  const int size = it.NodeCount + extra;
  if (size > it.Bound) RaiseFault(kFaultSubscript);
  for (int i = 1; i <= size; ++i) {
    polls.Poll();
    it.NodeImbalance[static_cast<size_t>(i)] = 0;
    it.NodeCorrection[static_cast<size_t>(i)] = 0;
  }
  it.NodeMatrix.ClearValues();  // only the entries the build writes were ever written
}

void BuildEquations(const NetworkModel& net, IterationState& it, IterationPolls& polls) {
  const ElementTable& table = net.Elements;
  const NetworkValues& values = net.Values;
  const int16_t rows = values.RowCount;
  SparseMatrix& matrix = it.NodeMatrix;
  int16_t n = 1;
  // What the supply has to deliver: the design flow plus every discharge and outflow but the
  // last row's, which is the supply's own inflow in design-node mode.
  float delivered = values.DesignFlow;
  const bool places_known = it.BuildPlacesGeneration == matrix.pattern_generation();
  const bool still_water = it.HasStillWater;
  for (int16_t e = 1; e <= rows; ++e) {
    polls.Poll();
    const float* r = table.Row(e);
    const int16_t own = it.BuildOwnUnknown[static_cast<size_t>(e)];
    const int16_t far = it.BuildFarUnknown[static_cast<size_t>(e)];
    const float derivative = std::fabs(r[col::kDerivative]);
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
    balance = Stored(((double(balance) + r[col::kFlow]) + r[col::kOutflow]) + r[col::kDischarge]);
    if (e == rows) break;
    delivered = Stored((double(r[col::kDischarge]) + delivered) + r[col::kOutflow]);
    if (r[col::kOwnNode] != table.Row(e + 1)[col::kOwnNode]) ++n;
  }
  if (values.CalcMode == 1) {
    const int16_t k = it.NodeCount;
    matrix.CopyRow(k, k + 1, k);
    matrix.At(k, k + 1) = 1;
    it.NodeImbalance[static_cast<size_t>(k + 1)] =
        Stored(double(table.Row(rows)[col::kFlow]) - delivered);
    n = static_cast<int16_t>(k + 1);
  }
  it.EquationCount = n;
  if (!places_known) FindBuildPlaces(values, it);
}

}  // namespace vork
