// Writing the hand-off files of a calculation and reading record 51 after the hand-back.
#include "menu/handoff/handoff_files.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "common/fault.h"
#include "common/item_reader.h"
#include "common/number_text.h"
#include "files/handoff_record.h"
#include "menu/common/text.h"
#include "network/element_table.h"
#include "network/network_file_layout.h"

namespace vork::menu {
namespace {

// Colour pairs as attribute bytes (background * 16 + foreground): white on blue for text,
// yellow on blue for prompts, white on red for alerts, cyan on blue for instructions, white on
// green for the status line. None is a quote, a comma or a line end.
constexpr char kBaseColour[] = "\x1F";
constexpr char kColourCodes[] = "\x1E\x4F\x1B\x2F";

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

void AddLine(std::string& text, const std::string& line) {
  text += line;
  text += kLineEnd;
}

// The values in the number text form, a comma between each two, appended to `text`.
template <typename Values>
void AppendJoined(std::string& text, const Values& values) {
  bool first = true;
  for (const float value : values) {
    if (!first) text += ',';
    text += NumberText(value);
    first = false;
  }
}

template <typename Values>
std::string Joined(const Values& values) {
  std::string line;
  AppendJoined(line, values);
  return line;
}

// The network values after the end marker, each in its place.
std::string NetworkValuesLine(const Project& project, const CalculationRows& rows) {
  using namespace network_file;
  std::array<std::string, kNetworkValues> values;
  const auto put = [&values](NetworkValue item, const std::string& value) {
    values[static_cast<size_t>(item)] = value;
  };
  put(kSupplyNode1, NumberText(rows.supply_nodes[0]));
  put(kDesignPressure, NumberText(rows.design_pressure));
  put(kDefaultKFactor, NumberText(rows.default_k_factor));
  put(kSupplyNode2, NumberText(rows.supply_nodes[1]));
  put(kSupplyNode3, NumberText(rows.supply_nodes[2]));
  put(kProjectName, Quoted(project.name));
  put(kCalcMode, std::to_string(rows.calc_mode));
  put(kDesignNode, NumberText(rows.design_node));
  put(kDesignKFactor, NumberText(rows.design_k_factor));
  put(kAverageImbalance, NumberText(0.0f));  // the calculation's own to find
  put(kAllowableImbalance, NumberText(rows.allowable_imbalance));
  put(kInflowEstimate, NumberText(rows.inflow_estimate));
  std::string line;
  for (const std::string& value : values) {
    if (!line.empty()) line += ',';
    line += value;
  }
  return line;
}

}  // namespace

std::string ProjectPath(const Project& project, char drive) {
  return std::string(1, drive) + ":" + project.name;
}

std::string InboundHandoffText() { return handoff_record::InboundText(kWorkDrive, kWorkDrive); }

std::string CalcParametersText(const Project& project, const CalculationSetup& setup,
                               const CalculationRows& rows, char project_drive) {
  const Calculation& c = project.calculation;
  std::string text;
  AddLine(text, "0," + Quoted(kColourCodes) + "," + Quoted(kBaseColour) + "," +
                    Quoted(project.title) + "," + Quoted(ProjectPath(project, project_drive)));
  // Items 7 and 8 pass into the results header untouched; the stand-in has no use for them.
  AddLine(text, std::to_string(rows.element_count) + ",0,0");
  AddLine(text, Joined(std::array<float, 4>{
                    rows.design_elevation_head, rows.supply_elevation_heads[0],
                    rows.supply_elevation_heads[1], rows.supply_elevation_heads[2]}));
  // No node carries the reserved number, so its alias is never used.
  AddLine(text, Joined(std::array<float, 3>{c.damping_factor, c.min_damping_factor, 0.0f}) + "," +
                    (setup.chosen_by_user ? "1" : "0") + "," + std::to_string(c.default_c_factor));
  return text;
}

std::string NetworkFileText(const Project& project, const CalculationRows& rows) {
  // About a hundred bytes a row: room made at once.
  constexpr size_t kRowBytes = 128;
  std::string text;
  text.reserve(kRowBytes * (rows.rows.size() + 4));
  for (const ElementRow& row : rows.rows) {
    AppendJoined(text, row);
    text += kLineEnd;
  }
  AddLine(text, NumberText(kEndMarker));
  AddLine(text, NetworkValuesLine(project, rows));
  for (const auto& pump : rows.pump_data) AddLine(text, Joined(pump));
  for (const auto& meter : rows.meter_data) AddLine(text, Joined(meter));
  return text;
}

std::optional<HandBackRecord> ReadHandBackRecord(const std::string& record) {
  using namespace handoff_record;
  const std::string text =
      Trim(record.substr(0, std::min<size_t>(record.size(), kHandoffTextSize)));
  const std::vector<std::string> fields = SplitAtCommas(text);
  if (fields.size() != static_cast<size_t>(kOutboundFields) || fields[kProgramDrive].size() != 1 ||
      fields[kDataDrive].size() != 1) {
    return std::nullopt;
  }
  HandBackRecord back;
  back.project_path = fields[kProjectPath];
  const std::string& count = fields[kElementCount];
  for (const char c : count) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  }
  if (count.empty() || count.size() > 5) return std::nullopt;
  back.element_count = std::stoi(count);
  std::string status = fields[kStatus];
  if (status.size() >= kSacMark.size() &&
      std::string_view(status).substr(status.size() - kSacMark.size()) == kSacMark) {
    back.sac = true;
    status.resize(status.size() - kSacMark.size());
  }
  if (status.empty()) return back;  // cut off at 28 characters
  try {
    ItemReader item(status);
    back.status = item.ReadInteger();
    if (!item.AtEnd()) back.status.reset();
  } catch (const Fault&) {
    back.status.reset();
  }
  return back;
}

}  // namespace vork::menu
