// Creating the element table and loading the network file's items into it.
#pragma once

#include <cstdint>
#include <string>

#include "network/element_table.h"

namespace vork {

// Element table rows 0 to 2 x element_count and the conductance vector, all zero.
void CreateElementTable(NetworkModel& net, int16_t element_count);

// Loads the bytes of a network file into the model: element rows (their items from column
// `first_column` on: the SAC mode of the parameters), network values, pump and meter data.
void LoadNetwork(NetworkModel& net, int16_t first_column, std::string bytes);

// Counts a loaded row among the network's meter or pump rows by the integer part of its type
// code, as the loader does for every row it reads.
void CountDeviceRow(NetworkValues& values, float type_code);

}  // namespace vork
