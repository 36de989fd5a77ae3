// Record 51 of the hand-off record file VORK.DEF, the one record both programs write and read:
// the menu program lays down the inbound form to start a calculation (the two drives), the
// calculation writes the outbound form when it hands back (project path, the two drives, element
// count, status). Its fields, apart at commas, by name, and the texts of both forms.
#pragma once

#include <string>
#include <string_view>

namespace vork {

// Record 51 of VORK.DEF: 28 bytes of text and two bytes kept as read.
inline constexpr int kHandoffRecordNumber = 51;
inline constexpr int kHandoffRecordSize = 30;
inline constexpr int kHandoffTextSize = 28;

namespace handoff_record {

inline constexpr char kSeparator = ',';

// The inbound form, each drive a quoted "C:". The calculation splits it at the first comma only
// and takes the character at kDriveLetter of each part.
enum InboundField : int { kInboundProgramDrive, kInboundDataDrive, kInboundFields };
inline constexpr std::size_t kDriveLetter = 1;

// The outbound form.
enum OutboundField : int {
  kProjectPath,  // as the parameters file gave it
  kProgramDrive,
  kDataDrive,
  kElementCount,
  kStatus,  // the return status in the number text form, then kSacMark in SAC mode
  kOutboundFields
};
inline constexpr std::string_view kSacMark = "SAC";

// A record's text cut or padded with blanks to its 28 characters.
std::string RecordText(std::string text);

// The inbound text for the two drive letters.
std::string InboundText(char program_drive, char data_drive);

// The two drives of an inbound text as the calculation takes them, each one letter or empty
// when its part is too short. A text without a comma is fault 5.
struct InboundDrives {
  std::string program_drive;
  std::string data_drive;
};
InboundDrives ReadInboundDrives(std::string_view text);

// The outbound text, its status already in text form (kSacMark included).
struct OutboundFields {
  std::string project_path;
  std::string program_drive;
  std::string data_drive;
  int element_count = 0;
  std::string status;
};
std::string OutboundText(const OutboundFields& fields);

}  // namespace handoff_record
}  // namespace vork
