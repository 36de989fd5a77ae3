// What the linear step of the Newton iteration asks of an elimination: solve the Newton matrix
// for the correction with scaled partial pivoting through a row order, report a singular system
// to the caller, and look at the keyboard through a small interface between the passes.
#pragma once

#include <cstdint>

#include "solver/sparse_matrix.h"

namespace vork {

// Called once per row of the scale search and once per column or position of the passes; it
// may end the run (the exception leaves the elimination unfinished).
class Interrupts {
 public:
  virtual void Poll() = 0;

 protected:
  ~Interrupts() = default;
};

enum class EliminationResult {
  kSolved,
  kZeroPivot,  // a pivot of 0 under which there is something to eliminate, or met in the
               // back substitution; or, while pivoting, a column with nothing at or below it
  kEmptyRow,   // while pivoting, a row with no entry other than 0
};

// The vectors of one linear step, indices 1 to n: order(i) is the physical row standing at
// position i; scale, rhs by physical row; solution by unknown.
struct LinearSystem {
  int n = 0;
  int16_t* order = nullptr;
  float* scale = nullptr;
  float* rhs = nullptr;
  float* solution = nullptr;
};

class Elimination {
 public:
  virtual ~Elimination() = default;

  // With `pivoting`, the row scales and the pivot order are found anew; without, the order and
  // scales in `system` are used as they are. Leaves the right-hand side after the forward pass
  // and the solution; keeps the multipliers for Resubstitute.
  virtual EliminationResult Solve(const SparseMatrix& matrix, bool pivoting, LinearSystem& system,
                                  Interrupts& poll) = 0;

  // The forward and back passes of a new right-hand side with the multipliers and the order the
  // last Solve left: no new elimination and no keyboard look.
  virtual EliminationResult Resubstitute(LinearSystem& system) = 0;
};

}  // namespace vork
