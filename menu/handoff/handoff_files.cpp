// Writing the hand-off files of a calculation and reading record 51 after the hand-back.
#include "menu/handoff/handoff_files.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "common/fault.h"
#include "common/item_reader.h"
#include "common/number_text.h"
#include "driver/run_state.h"
#include "menu/common/text.h"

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

}  // namespace

float AsWritten(float value) {
  // A whole number of up to seven digits is written with all its digits and reads back as
  // itself (a negative zero as zero): most of a network file's values, node numbers among them.
  if (std::fabs(value) < 1e7f && value == std::trunc(value)) return value + 0.0f;
  // The text read back as strtof reads it: from_chars rounds alike and takes the same forms
  // (".05", "1.234568E+07"), but no leading blank.
  const std::string text = NumberText(value);
  const char* first = text.data() + (!text.empty() && text[0] == ' ' ? 1 : 0);
  float read = 0;
  const auto [end, error] = std::from_chars(first, text.data() + text.size(), read);
  if (error == std::errc() && end == text.data() + text.size()) return read;
  return std::strtof(text.c_str(), nullptr);
}

std::string ProjectPath(const Project& project, char drive) {
  return std::string(1, drive) + ":" + project.name;
}

std::string InboundHandoffText() {
  std::string text = "\"C:\",\"C:\"";
  text[1] = text[6] = kWorkDrive;
  text.resize(kHandoffTextSize, ' ');
  return text;
}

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
  AddLine(text, Joined(std::array<float, 5>{rows.supply_nodes[0], rows.design_pressure,
                                            rows.default_k_factor, rows.supply_nodes[1],
                                            rows.supply_nodes[2]}) +
                    "," + Quoted(project.name) + "," + std::to_string(rows.calc_mode) + "," +
                    Joined(std::array<float, 5>{rows.design_node, rows.design_k_factor, 0.0f,
                                                rows.allowable_imbalance, rows.inflow_estimate}));
  for (const auto& pump : rows.pump_data) AddLine(text, Joined(pump));
  for (const auto& meter : rows.meter_data) AddLine(text, Joined(meter));
  return text;
}

std::optional<HandBackRecord> ReadHandBackRecord(const std::string& record) {
  const std::string text =
      Trim(record.substr(0, std::min<size_t>(record.size(), kHandoffTextSize)));
  const std::vector<std::string> fields = SplitAtCommas(text);
  if (fields.size() != 5 || fields[1].size() != 1 || fields[2].size() != 1) return std::nullopt;
  HandBackRecord back;
  back.project_path = fields[0];
  for (const char c : fields[3]) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  }
  if (fields[3].empty() || fields[3].size() > 5) return std::nullopt;
  back.element_count = std::stoi(fields[3]);
  std::string status = fields[4];
  if (status.size() >= 3 && status.compare(status.size() - 3, 3, "SAC") == 0) {
    back.sac = true;
    status.resize(status.size() - 3);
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
