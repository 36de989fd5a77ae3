// Record 51 of VORK.DEF, the calculation parameters of VORK.TMP and the colour table.
#include "driver/handoff_records.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "common/fault.h"
#include "common/item_reader.h"
#include "common/number_text.h"
#include "driver/run_state.h"
#include "files/handoff_record.h"
#include "files/host_files.h"
#include "network/calc_parameters.h"
#include "network/load_network.h"

namespace vork {
namespace {

int CharacterCode(std::string_view text, size_t position) {
  if (text.size() <= position) RaiseFault(kFaultIllegalCall);  // code of an empty text
  return static_cast<unsigned char>(text[position]);
}

// The member each item of the parameters file is read into: a whole number, a real or a text.
struct ParameterPlace {
  int16_t CalcParameters::*whole = nullptr;
  float CalcParameters::*real = nullptr;
  std::string CalcParameters::*text = nullptr;
};

constexpr auto kParameterPlaces = [] {
  using namespace parameters_file;
  using P = CalcParameters;
  std::array<ParameterPlace, kItems> places{};
  places[kSacMode].whole = &P::SacMode;
  places[kColourCodes].text = &P::ColourCodes;
  places[kBaseColourCode].text = &P::BaseColourCode;
  places[kProjectTitle].text = &P::ProjectTitle;
  places[kProjectPath].text = &P::ProjectPath;
  places[kElementCount].whole = &P::ElementCount;
  places[kTmpItem7].whole = &P::TmpItem7;
  places[kTmpItem8].whole = &P::TmpItem8;
  places[kDesignNodeElevation].real = &P::DesignNodeElevation;
  places[kSupplyElevation1].real = &P::SupplyElevation1;
  places[kSupplyElevation2].real = &P::SupplyElevation2;
  places[kSupplyElevation3].real = &P::SupplyElevation3;
  places[kDampingFactor].real = &P::DampingFactor;
  places[kMinDampingFactor].real = &P::MinDampingFactor;
  places[kReservedNodeAlias].real = &P::ReservedNodeAlias;
  places[kUserSelectedNode].whole = &P::UserSelectedNode;
  places[kDefaultCFactor].whole = &P::DefaultCFactor;
  return places;
}();
static_assert(std::all_of(kParameterPlaces.begin(), kParameterPlaces.end(),
                          [](const ParameterPlace& place) {
                            return (place.whole != nullptr) + (place.real != nullptr) +
                                       (place.text != nullptr) ==
                                   1;
                          }),
              "every item of the parameters file has one place");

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
  for (int item = 0; item < parameters_file::kItems; ++item) {
    const ParameterPlace& place = kParameterPlaces[static_cast<size_t>(item)];
    if (place.whole != nullptr) {
      p.*place.whole = items.ReadInteger();
    } else if (place.real != nullptr) {
      p.*place.real = items.ReadReal();
    } else {
      p.*place.text = items.ReadText();
    }
  }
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
