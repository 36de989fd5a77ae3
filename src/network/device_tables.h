// Checked access to the pump and meter tables: devices 0 to 5, items 0 to 9 (pumps) or 0 to 3
// (meters). An index outside them is fault 9, as for the element table.
#pragma once

#include <cstddef>

#include "common/fault.h"
#include "network/element_table.h"

namespace vork {

template <std::size_t Items>
float& DeviceItem(std::array<std::array<float, Items>, kMaxDevices + 1>& table, int device,
                  int item) {
  if (device < 0 || device > kMaxDevices || item < 0 || item >= static_cast<int>(Items)) {
    RaiseFault(kFaultSubscript);
  }
  return table[static_cast<std::size_t>(device)][static_cast<std::size_t>(item)];
}

}  // namespace vork
