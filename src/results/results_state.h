// Working values of the results phase that live for the whole run.
#pragma once

#include <cstdint>

namespace vork {

struct ResultsState {
  float LastCFactor = 0;  // RowCFactor's memory between calls
  int16_t SupplyFlowRounded = 0;
  int16_t SupplyPressureRounded = 0;
  int16_t PressureWarning = 0;  // 0 none, 1 too high, 2 zero or negative
  // The results file's lines of a network of more rows than this are made in pieces of this
  // many rows side by side on the helper threads; 0 makes every line in turn on this thread.
  int SharedPieceRows = 1024;
};

}  // namespace vork
