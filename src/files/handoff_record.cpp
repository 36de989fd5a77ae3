// The two forms of record 51: their texts, and the drives of the inbound form.
#include "files/handoff_record.h"

#include "common/fault.h"

namespace vork::handoff_record {
namespace {

// The drive letter of a part, or empty when the part is too short to hold one.
std::string DriveLetter(std::string_view part) {
  return part.size() <= kDriveLetter ? std::string() : std::string(1, part[kDriveLetter]);
}

}  // namespace

std::string RecordText(std::string text) {
  text.resize(kHandoffTextSize, ' ');
  return text;
}

std::string InboundText(char program_drive, char data_drive) {
  const auto quoted_drive = [](char letter) { return std::string{'"', letter, ':', '"'}; };
  return RecordText(quoted_drive(program_drive) + kSeparator + quoted_drive(data_drive));
}

InboundDrives ReadInboundDrives(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  const auto comma = text.find(kSeparator);
  // Without a comma the text before it would have a negative length.
  if (comma == std::string_view::npos) RaiseFault(kFaultIllegalCall);
  return {DriveLetter(text.substr(0, comma)), DriveLetter(text.substr(comma + 1))};
}

std::string OutboundText(const OutboundFields& fields) {
  const std::string separator(1, kSeparator);
  return RecordText(fields.project_path + separator + fields.program_drive + separator +
                    fields.data_drive + separator + std::to_string(fields.element_count) +
                    separator + fields.status);
}

}  // namespace vork::handoff_record
