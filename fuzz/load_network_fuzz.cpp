// Fuzz target: the network file VORK.CAL loaded into an element table of the size VORK.TMP
// gives. Input: two bytes of the element count (low byte first), then VORK.CAL.
#include "common/fault.h"
#include "driver/handoff_records.h"
#include "fuzz_support.h"
#include "network/load_network.h"

using namespace vork;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const fuzz::FuzzFolder& folder = fuzz::FuzzFolder::Get();
  folder.Empty();
  folder.Write("VORK.CAL", std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2));
  fuzz::FuzzRun f;
  f.run.params.ElementCount = static_cast<int16_t>(data[0] | (data[1] << 8));
  try {
    CreateElementTable(f.run.net, f.run.params.ElementCount);
    LoadNetworkFile(f.run, "C:VORK.CAL");
  } catch (const Fault&) {
  }
  return 0;
}
