// Creating the element table and loading the network file into it.
#pragma once

#include <string>

namespace vork {

struct Run;

// Element table rows 0 to 2 x ElementCount and the conductance vector, all zero.
void CreateElementTable(Run& run);

// Loads the network file (a DOS name such as "D:VORK.CAL") into the model: element rows,
// network values, pump and meter data. Closes the file on every path.
void LoadNetwork(Run& run, const std::string& dos_name);

}  // namespace vork
