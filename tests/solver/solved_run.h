// What a finished calculation leaves, captured for comparing two runs bit for bit: how it ended,
// the iteration count, every cell of the element table and the last correction statistics.
#pragma once

#include <cstring>
#include <vector>

#include "driver/run_state.h"

namespace vork::testing {

struct SolvedRun {
  bool returned = false;
  int16_t iterations = 0;
  std::vector<float> cells;  // rows 0 to RowCount, every column
  float average = 0, maximum = 0;
};

inline SolvedRun CaptureSolvedRun(const Run& run, bool returned) {
  SolvedRun s;
  s.returned = returned;
  s.iterations = run.iter.IterationNumber;
  for (int e = 0; e <= run.net.Values.RowCount; ++e) {
    for (int c = 0; c < kElementColumns; ++c) s.cells.push_back(run.net.Elements.At(e, c));
  }
  s.average = run.net.Values.AverageImbalance;
  s.maximum = run.iter.MaximumImbalance;
  return s;
}

inline bool SameBits(const SolvedRun& a, const SolvedRun& b) {
  return a.returned == b.returned && a.iterations == b.iterations &&
         a.cells.size() == b.cells.size() &&
         std::memcmp(a.cells.data(), b.cells.data(), a.cells.size() * sizeof(float)) == 0 &&
         std::memcmp(&a.average, &b.average, sizeof(float)) == 0 &&
         std::memcmp(&a.maximum, &b.maximum, sizeof(float)) == 0;
}

}  // namespace vork::testing
