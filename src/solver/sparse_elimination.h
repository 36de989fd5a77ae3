// Gaussian elimination with scaled partial pivoting on the entries of the Newton matrix and the
// fill they make, and nothing else: the same operations in the same order as on the full
// square matrix, only those on entries that are 0 left out, so every value comes out the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "solver/elimination.h"

namespace vork {

class SparseElimination final : public Elimination {
 public:
  EliminationResult Solve(const SparseMatrix& matrix, bool pivoting, LinearSystem& system,
                          Interrupts& poll) override;
  EliminationResult Resubstitute(LinearSystem& system) override;

  // Entries held by the last elimination: the written ones plus their fill.
  size_t stored_entries() const;
  // Multiply-adds of the last Solve: elimination, forward and back passes.
  uint64_t multiply_adds() const { return multiply_adds_; }

 private:
  struct Entry {
    int32_t column;
    float value;
  };

  // Rows copied from the matrix, the fill found as the elimination goes, the pivots searched
  // for when pivoting, and the structure recorded for later steps with the same order.
  EliminationResult EliminateFindingFill(const SparseMatrix& matrix, bool pivoting,
                                         LinearSystem& system, Interrupts& poll);
  // The row order and its structure from an earlier step: values only, row by row. Each
  // entry takes the same updates in the same order as column by column; where that would meet
  // a zero pivot or a value out of range, the step is done again column by column, so the
  // outcome is the one the full elimination meets first.
  EliminationResult EliminateOnStructure(const SparseMatrix& matrix, LinearSystem& system,
                                         Interrupts& poll);
  // The same, column by column as the full elimination goes.
  EliminationResult EliminateOnStructureByColumns(const SparseMatrix& matrix, LinearSystem& system,
                                                  Interrupts& poll);
  void LoadStructureValues(const SparseMatrix& matrix, const LinearSystem& system);
  // Each finished row's entries right of its pivot that are not 0: one row's, every row's.
  void PrepareTailLists();
  void ListTail(int i);
  void ListTails();
  // The eliminations found column by column, regrouped by the position of the row they changed.
  void GroupEliminatedByRow();
  void MergePivotTail(int32_t row, int32_t slot, int32_t pivot_row, int32_t tail, bool eliminate,
                      float factor);
  void RecordStructure(const SparseMatrix& matrix, const LinearSystem& system);
  bool StructureFits(const SparseMatrix& matrix, const LinearSystem& system) const;
  EliminationResult Substitute(LinearSystem& system, Interrupts* poll);

  int n_ = 0;
  std::vector<std::vector<Entry>> rows_;           // by physical row, in column order
  std::vector<std::vector<int32_t>> column_rows_;  // rows with an entry in each column
  std::vector<int32_t> position_;                  // of each physical row in the order
  std::vector<int32_t> cursor_;                    // first entry not yet eliminated
  // By position: where the pivot stands (-1: no entry there), the first entry right of it and
  // the end of the row; places in rows_ while the fill is found, in flat_ afterwards.
  std::vector<int32_t> pivot_slot_, tail_start_, row_end_;
  // By position k: the rows below with an entry in column k, and where in the row it is.
  std::vector<int32_t> lower_start_, lower_row_, lower_slot_;
  // The rows eliminated (the multiplier is not 0) and where the multiplier stands, in the order
  // found column by column; and by position i, where in row i each multiplier stands, in
  // column order, for the forward pass.
  std::vector<int32_t> eliminated_row_, eliminated_slot_;
  std::vector<int32_t> row_eliminated_start_, row_eliminated_slot_;
  // Row by row: the row being eliminated, spread out by column; and each finished row's
  // entries right of its pivot that are not 0, by position.
  std::vector<float> work_;
  struct Span {
    const Entry* begin;
    const Entry* end;
  };
  std::vector<Span> tail_span_;
  std::unique_ptr<Entry[]> tail_list_;
  size_t tail_list_capacity_ = 0;
  size_t tail_listed_ = 0;
  bool factors_ready_ = false;

  bool structure_ready_ = false;
  uint64_t structure_generation_ = 0;
  std::vector<int16_t> structure_order_;
  std::vector<int32_t> base_start_, base_slot_;  // where each written entry stands in flat_
  std::vector<Entry> flat_;                      // the rows in elimination order, fill included

  std::vector<Entry> merged_;
  std::vector<Entry> pivot_tail_;
  uint64_t multiply_adds_ = 0;
};

}  // namespace vork
