// The hand-off files the menu program prepares for a calculation, and the record it finds when
// the calculation hands back: record 51 of VORK.DEF, VORK.TMP (the 17 calculation parameters)
// and VORK.CAL (the network).
//
// Record 51 is the stand-in's way to tell how it was started: the inbound form it writes itself
// ("C:","C:") has one comma, the outbound form the calculation writes back has five fields
// (project path, the two drives, element count, status).
#pragma once

#include <optional>
#include <string>

#include "menu/common/as_written.h"
#include "menu/handoff/calculation_rows.h"
#include "menu/handoff/calculation_setup.h"
#include "menu/project/project.h"

namespace vork::menu {

// The drive every file of the work folder is on.
inline constexpr char kWorkDrive = 'C';

// The drive letter + ":" + the project name: the calculation reads NAME.VRK and writes NAME.OUT
// and NAME.VRK there.
std::string ProjectPath(const Project& project, char drive = kWorkDrive);

// The 28 characters of record 51 that start a calculation.
std::string InboundHandoffText();

// The 17 items of VORK.TMP.
std::string CalcParametersText(const Project& project, const CalculationSetup& setup,
                               const CalculationRows& rows, char project_drive = kWorkDrive);

// The element rows, the end marker, the 12 network values and the device data of VORK.CAL.
std::string NetworkFileText(const Project& project, const CalculationRows& rows);

// What record 51 tells after a hand-back.
struct HandBackRecord {
  std::string project_path;
  int element_count = 0;
  std::optional<int> status;  // none when the text was cut before the status
  bool sac = false;
};

// The outbound form of record 51, or none when the record holds anything else (a fresh start).
std::optional<HandBackRecord> ReadHandBackRecord(const std::string& record);

}  // namespace vork::menu
