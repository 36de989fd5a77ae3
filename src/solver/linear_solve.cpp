// The linear step of one Newton iteration: hands the Newton matrix to the elimination, ends the
// run when it finds the system singular, and tells whether the correction is within tolerance.
#include "solver/linear_solve.h"

#include <cmath>
#include <new>

#include "solver/sparse_elimination.h"

namespace vork {
namespace {

// Pivoting is done while the Jacobian still changes its shape much; after the third
// iteration the row order found then is kept and the searches are saved.
constexpr int16_t kLastPivotingIteration = 3;

}  // namespace

void SolveCorrection(const NetworkValues& values, IterationState& it, IterationPolls& polls) {
  const int n = it.EquationCount;
  if (n < 1 || n > it.Bound) RaiseFault(kFaultSubscript);
  it.OutOfTolerance = 0;
  LinearSystem system{n, it.PivotOrder.data(), it.RowScale.data(), it.NodeImbalance.data(),
                      it.NodeCorrection.data()};
  EliminationResult result;
  try {
    if (!it.Solver) it.Solver = std::make_shared<SparseElimination>();
    result = it.Solver->Solve(it.NodeMatrix, it.IterationNumber <= kLastPivotingIteration, system,
                              polls);
  } catch (const std::bad_alloc&) {
    RaiseFault(kFaultOutOfMemory);
  }
  // A node cut off from the network, or elements of zero conductance.
  if (result != EliminationResult::kSolved) {
    StopIteration(IterationEnd::kNoSolution);
  }
  const float allowable = values.AllowableImbalance;
  for (int i = 1; i <= n; ++i) {
    if (std::fabs(it.NodeCorrection[static_cast<size_t>(i)]) > allowable) it.OutOfTolerance = 1;
  }
}

void ResubstituteCorrection(const IterationState& it, std::vector<float>& rhs,
                            std::vector<float>& correction) {
  const int n = it.EquationCount;
  if (rhs.size() <= static_cast<size_t>(n) || !it.Solver) RaiseFault(kFaultSubscript);
  correction.assign(static_cast<size_t>(n) + 1, 0.0f);
  // The order is only read; the elimination's interface takes the vectors of a linear step.
  LinearSystem system{n, const_cast<int16_t*>(it.PivotOrder.data()), nullptr, rhs.data(),
                      correction.data()};
  // Called only after a linear step that found every pivot, so none of them is 0 here.
  if (it.Solver->Resubstitute(system) != EliminationResult::kSolved) {
    RaiseFault(kFaultDivisionByZero);
  }
}

}  // namespace vork
