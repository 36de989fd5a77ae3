// Creating the element table; the network file loader arrives with the network stage.
#include "network/load_network.h"

#include "driver/run_state.h"

namespace vork {

void CreateElementTable(Run& run) {
  const int last_row = 2 * static_cast<int>(run.params.ElementCount);
  if (last_row < 0) RaiseFault(kFaultSubscript);
  run.net.Elements = ElementTable(last_row);
  run.net.ElementCoef.assign(static_cast<size_t>(last_row) + 1, 0.0f);
}

// Empty stage until the network file loader lands.
void LoadNetwork(Run&, const std::string&) {}

}  // namespace vork
