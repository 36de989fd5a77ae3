// Fuzz target: record 51 of VORK.DEF and the calculation parameters of VORK.TMP, read as a run
// reads them at its start, the colour table built from them and the outbound record made.
// Input: the record's 30 bytes, the separator, then VORK.TMP.
#include "common/fault.h"
#include "driver/handoff_records.h"
#include "fuzz_support.h"

using namespace vork;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto files = fuzz::SplitFiles(data, size, 2);
  const fuzz::FuzzFolder& folder = fuzz::FuzzFolder::Get();
  folder.Empty();
  std::string record = files[0].substr(0, kHandoffRecordSize);
  record.resize(kHandoffRecordSize, ' ');
  folder.Write("VORK.DEF", std::string(50 * kHandoffRecordSize, ' ') + record);
  folder.Write("VORK.TMP", files[1]);
  fuzz::FuzzRun f;
  try {
    ReadHandoffRecord(f.run);
    ReadCalcParameters(f.run, f.run.DataDrive + ":VORK.TMP");
    BuildColourTable(f.run);
    if (OutboundHandoffText(f.run).size() != kHandoffTextSize) fuzz::Broken("record text size");
  } catch (const Fault&) {
  }
  return 0;
}
