// The Newton matrix as the equation build writes it: square, rows and columns 1 to n, holding
// only the entries that have ever been written. Their positions stay from one build to the next.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vork {

class SparseMatrix {
 public:
  struct Entry {
    int32_t column;
    float value;
    friend bool operator==(const Entry&, const Entry&) = default;
  };

  // n rows, no entry yet.
  void Reset(int n);
  int size() const { return size_; }

  // The entry in (row, column), made with the value 0 the first time it is asked for.
  float& At(int row, int column);
  // The value in (row, column): 0 where nothing was ever written.
  float Value(int row, int column) const;
  // Where (row, column) stands among the row's entries, -1 where nothing was ever written; and
  // the entry at such a place, the same one At gives while pattern_generation() stays.
  int Place(int row, int column) const;
  float& AtPlace(int row, int place) {
    return rows_[static_cast<size_t>(row)][static_cast<size_t>(place)].value;
  }
  // Columns 1 to last of row `to` become those of row `from`.
  void CopyRow(int from, int to, int last);
  // Every entry written so far back to 0; their positions stay.
  void ClearValues();

  // The entries of a row in ascending column order.
  const std::vector<Entry>& Row(int row) const { return rows_[static_cast<size_t>(row)]; }
  // Changes each time a new position is written, so that a structure found for the old
  // positions can tell it no longer fits.
  uint64_t pattern_generation() const { return generation_; }

  friend bool operator==(const SparseMatrix&, const SparseMatrix&) = default;

 private:
  int size_ = 0;
  std::vector<std::vector<Entry>> rows_;
  uint64_t generation_ = 0;
};

}  // namespace vork
