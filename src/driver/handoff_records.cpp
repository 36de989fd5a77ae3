// Record 51 of VORK.DEF, the calculation parameters of VORK.TMP and the colour table.
#include "driver/handoff_records.h"

#include <utility>

#include "common/fault.h"
#include "common/item_reader.h"
#include "common/number_text.h"
#include "driver/run_state.h"
#include "files/handoff_record.h"
#include "files/host_files.h"
#include "network/load_network.h"

namespace vork {
namespace {

int CharacterCode(std::string_view text, size_t position) {
  if (text.size() <= position) RaiseFault(kFaultIllegalCall);  // code of an empty text
  return static_cast<unsigned char>(text[position]);
}

}  // namespace

void ReadHandoffRecord(Run& run) {
  const auto path = FindPlainFile(run.drives, "VORK.DEF");
  if (!path) RaiseFault(kFaultFileNotFound);
  run.HandoffRecord = ReadRecord(*path, kHandoffRecordNumber, kHandoffRecordSize);
  const std::string_view text = std::string_view(run.HandoffRecord).substr(0, kHandoffTextSize);
  handoff_record::InboundDrives drives = handoff_record::ReadInboundDrives(text);
  run.ProgramDrive = std::move(drives.program_drive);
  run.DataDrive = std::move(drives.data_drive);
}

void ReadCalcParameters(Run& run, const std::string& dos_name) {
  ItemReader items(ReadWholeFile(run.drives, dos_name));
  CalcParameters& p = run.params;
  p.SacMode = items.ReadInteger();
  p.ColourCodes = items.ReadText();
  p.BaseColourCode = items.ReadText();
  p.ProjectTitle = items.ReadText();
  p.ProjectPath = items.ReadText();
  p.ElementCount = items.ReadInteger();
  p.TmpItem7 = items.ReadInteger();
  p.TmpItem8 = items.ReadInteger();
  p.DesignNodeElevation = items.ReadReal();
  p.SupplyElevation1 = items.ReadReal();
  p.SupplyElevation2 = items.ReadReal();
  p.SupplyElevation3 = items.ReadReal();
  p.DampingFactor = items.ReadReal();
  p.MinDampingFactor = items.ReadReal();
  p.ReservedNodeAlias = items.ReadReal();
  p.UserSelectedNode = items.ReadInteger();
  p.DefaultCFactor = items.ReadInteger();
}

void BuildColourTable(Run& run) {
  for (size_t i = 0; i < run.console.Colours.size(); ++i) {
    const int c = i == 0 ? CharacterCode(run.params.BaseColourCode, 0)
                         : CharacterCode(run.params.ColourCodes, i - 1);
    run.console.Colours[i] = ColourPair{static_cast<int16_t>(c % 16), static_cast<int16_t>(c / 16)};
  }
}

std::string OutboundHandoffText(const Run& run) {
  std::string status = NumberText(static_cast<int32_t>(run.ReturnStatus));
  if (run.params.SacMode != 0) status += handoff_record::kSacMark;
  return handoff_record::OutboundText(
      {run.params.ProjectPath, run.ProgramDrive, run.DataDrive, run.params.ElementCount, status});
}

void LoadNetworkFile(Run& run, const std::string& dos_name) {
  LoadNetwork(run.net, run.params.SacMode, ReadWholeFile(run.drives, dos_name));
}

void WriteHandoffRecord(Run& run, const std::string& dos_name) {
  const auto path = FindPlainFile(run.drives, dos_name);
  if (!path) RaiseFault(kFaultFileNotFound);
  std::string record = OutboundHandoffText(run);
  std::string kept = run.HandoffRecord.substr(kHandoffTextSize, 2);
  kept.resize(2, '\0');
  WriteRecord(*path, kHandoffRecordNumber, record + kept);
}

}  // namespace vork
