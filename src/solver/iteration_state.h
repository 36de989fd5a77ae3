// State of the nodal Newton iteration and of its progress table: plain data owned by the run.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace vork {

struct IterationState {
  int16_t NodeCount = 0;
  int16_t EquationCount = 0;
  int16_t IterationNumber = 0;
  float OutOfTolerance = 1.0f;
  float SettleCount = 1.0f;
  float PreviousAverageImbalance = 500.0f;
  float RelaxationFactor = 0.0f;
  float InitialDampingFactor = 0.0f;
  float MaximumImbalance = 0.0f;
  int16_t IterationActive = 0;

  // Node work arrays, indices 0 to B; NodeMatrix is (B + 1) x (B + 1), row-major.
  int Bound = -1;
  std::vector<float> NodeMatrix;
  std::vector<float> NodeImbalance;
  std::vector<float> NodeCorrection;
  std::vector<int16_t> PivotOrder;
  std::vector<float> RowScale;
  std::vector<float> CorrectionSign;
};

struct IterationHistoryEntry {
  float MaximumImbalance = 0;
  float AverageImbalance = 0;
  int16_t DampingFactor = 0;
};

struct ProgressTable {
  std::array<IterationHistoryEntry, 10> IterationHistory{};
  int16_t HistoryCount = 0;
  int16_t HistoryStart = 0;
  float DisplayCeiling = 9999999.0f;
};

}  // namespace vork
