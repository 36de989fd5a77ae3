// Writing the hand-off files of a calculation and reading record 51 after the hand-back.
#include "menu/handoff/handoff_files.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <future>
#include <tuple>
#include <vector>

#include "common/fault.h"
#include "common/item_reader.h"
#include "common/number_text.h"
#include "files/handoff_record.h"
#include "menu/common/own_thread.h"
#include "menu/common/text.h"
#include "network/calc_parameters.h"
#include "network/element_table.h"
#include "network/network_file_layout.h"

namespace vork::menu {
namespace {

// Colour pairs as attribute bytes (background * 16 + foreground): white on blue for text,
// yellow on blue for prompts, white on red for alerts, cyan on blue for instructions, white on
// green for the status line. None is a quote, a comma or a line end.
constexpr char kBaseAttribute[] = "\x1F";
constexpr char kRoleAttributes[] = "\x1E\x4F\x1B\x2F";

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
    AppendNumberText(text, value);
    first = false;
  }
}

// About a hundred bytes a row: room made at once.
constexpr size_t kRowBytes = 128;

// The lines of rows [first, last), each made in place and then taken in one piece.
std::string RowLines(const std::vector<ElementRow>& rows, size_t first, size_t last) {
  std::string text;
  text.reserve(kRowBytes * (last - first));
  char line[std::tuple_size_v<ElementRow> * (kNumberTextRoom + 1) + kLineEnd.size()];
  for (size_t r = first; r < last; ++r) {
    char* end = line;
    for (const float value : rows[r]) {
      if (end != line) *end++ = ',';
      end = WriteNumberText(end, value);
    }
    end = std::copy(kLineEnd.begin(), kLineEnd.end(), end);
    text.append(line, static_cast<size_t>(end - line));
  }
  return text;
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
  using namespace parameters_file;
  const Calculation& c = project.calculation;
  std::array<std::string, kItems> items;
  const auto put = [&items](Item item, const std::string& value) {
    items[static_cast<size_t>(item)] = value;
  };
  put(kSacMode, "0");
  put(kColourCodes, Quoted(kRoleAttributes));
  put(kBaseColourCode, Quoted(kBaseAttribute));
  put(kProjectTitle, Quoted(project.title));
  put(kProjectPath, Quoted(ProjectPath(project, project_drive)));
  put(kElementCount, std::to_string(rows.element_count));
  // Items 7 and 8 pass into the results header untouched; the stand-in has no use for them.
  put(kTmpItem7, "0");
  put(kTmpItem8, "0");
  put(kDesignNodeElevation, NumberText(rows.design_elevation_head));
  put(kSupplyElevation1, NumberText(rows.supply_elevation_heads[0]));
  put(kSupplyElevation2, NumberText(rows.supply_elevation_heads[1]));
  put(kSupplyElevation3, NumberText(rows.supply_elevation_heads[2]));
  put(kDampingFactor, NumberText(c.damping_factor));
  put(kMinDampingFactor, NumberText(c.min_damping_factor));
  // No node carries the reserved number, so its alias is never used.
  put(kReservedNodeAlias, NumberText(0.0f));
  put(kUserSelectedNode, setup.chosen_by_user ? "1" : "0");
  put(kDefaultCFactor, std::to_string(c.default_c_factor));
  // Four lines: the texts, the counts, the elevations, the iteration's settings.
  std::string text;
  for (int item = 0; item < kItems; ++item) {
    text += items[static_cast<size_t>(item)];
    const bool line_ends = item + 1 == kElementCount || item + 1 == kDesignNodeElevation ||
                           item + 1 == kDampingFactor || item + 1 == kItems;
    text += line_ends ? std::string_view(kLineEnd) : std::string_view(",");
  }
  return text;
}

std::string NetworkFileText(const Project& project, const CalculationRows& rows) {
  // A large network's rows are written in pieces side by side, each on a thread of its own
  // (the first here), and joined in their order.
  constexpr size_t kPieceRows = 2500;
  constexpr size_t kMostPieces = 4;
  const size_t count = rows.rows.size();
  std::string text = WrittenInPieces(EvenBounds(count, kPieceRows, kMostPieces),
                                     [&rows](size_t first, size_t last) {
                                       return RowLines(rows.rows, first, last);
                                     });
  text.reserve(kRowBytes * (count + 4));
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
