// The in-memory network: the element table (every element twice, once from each end), the
// per-row pipe constant, the pump and meter tables and the network-wide values.
// Pressures and heads in psi, flows in gpm, diameters in inches, lengths in feet.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "common/fault.h"
#include "network/element_columns.h"

namespace vork {

inline constexpr int kElementColumns = 15;

// Rows 0 to 2N by columns 0 to 14 of single-precision reals, all zero at creation. One spare
// zero row beyond 2N is kept so that a table filled to its last row still has a row after the
// last node's group for the grouping scan; it reads as a row of node 0 and nothing writes it.
class ElementTable {
 public:
  ElementTable() = default;
  explicit ElementTable(int last_row)
      : last_row_(last_row),
        cells_(static_cast<std::size_t>(last_row + 2) * kElementColumns, 0.0f) {}

  int last_row() const { return last_row_; }  // 2N

  float& At(int row, int column) {
    if (row < 0 || row > last_row_ || column < 0 || column >= kElementColumns) {
      RaiseFault(kFaultSubscript);
    }
    return cells_[Index(row, column)];
  }
  float At(int row, int column) const {
    // Reading may reach the spare row after the last one.
    if (row < 0 || row > last_row_ + 1 || column < 0 || column >= kElementColumns) {
      RaiseFault(kFaultSubscript);
    }
    return cells_[Index(row, column)];
  }
  // Unchecked row access for the solver's inner loops, after the bounds have been checked once.
  float* Row(int row) { return &cells_[Index(row, 0)]; }
  const float* Row(int row) const { return &cells_[Index(row, 0)]; }

 private:
  std::size_t Index(int row, int column) const {
    return static_cast<std::size_t>(row) * kElementColumns + static_cast<std::size_t>(column);
  }
  int last_row_ = -1;
  std::vector<float> cells_;
};

// Devices 0 to 5 by items; device 0 and item 0 stay zero.
inline constexpr int kMaxDevices = 5;
using PumpTable = std::array<std::array<float, 10>, kMaxDevices + 1>;  // items 0 to 9
using MeterTable = std::array<std::array<float, 4>, kMaxDevices + 1>;  // items 0 to 3

// Network values from the network file, the loader's counts and the derived design flow.
struct NetworkValues {
  float SupplyNode1 = 0, SupplyNode2 = 0, SupplyNode3 = 0;
  float DesignPressure = 0;
  float DefaultKFactor = 0;
  int16_t CalcMode = 0;
  float DesignNode = 0;
  float DesignKFactor = 0;
  float AverageImbalance = 0;
  float AllowableImbalance = 0;
  float InflowEstimate = 0;
  float DesignFlow = 0;  // DesignKFactor x sqrt(DesignPressure), set up in design-node mode

  int16_t RowCount = 0;
  int16_t PumpRowCount = 0;
  int16_t MeterRowCount = 0;
  int16_t HasPumps = 0;
  int16_t HasMeters = 0;
};

struct NetworkModel {
  ElementTable Elements;
  std::vector<float> ElementCoef;  // rows 0 to 2N: Hazen-Williams conductance of each row
  PumpTable Pumps{};
  MeterTable Meters{};
  NetworkValues Values;
};

// The reserved node number that stands for the node named by ReservedNodeAlias.
inline constexpr float kReservedNode = 10000.0f;
// Ends the element rows of the network file in the place of a row's first value.
inline constexpr float kEndMarker = 999.0f;

}  // namespace vork
