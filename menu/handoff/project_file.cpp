// Reading and writing the project file.
#include "menu/handoff/project_file.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <cmath>
#include <vector>

#include "common/fault.h"
#include "common/item_reader.h"
#include "common/number_text.h"
#include "menu/common/menu_error.h"
#include "menu/common/text.h"
#include "results/project_file_layout.h"

namespace vork::menu {
namespace {

using namespace project_file;

constexpr int kBlockLines = 2;  // each text block's
constexpr std::string_view kDesignNodeLine = "DESIGN NODE ";
constexpr std::string_view kDescribedDesignNode = "DESIGN NODE AS DESCRIBED";

// The values of a record line; a record holds no more than a node record's fields.
constexpr size_t kMostRecordFields =
    std::max<size_t>(kNodeRecordFields, kSupplyRecordFields);
using RecordValues = std::array<float, kMostRecordFields>;

// One record line of whole numbers (the first may be a real), each item checked. `where` makes
// the start of a fault's words ("PROJECT FILE TREE.VRK LINE 12: "), made only for a fault.
template <typename Where>
RecordValues ReadRecordLine(std::string_view line, int count, bool first_real,
                            const Where& where) {
  RecordValues values{};
  try {
    ItemReader items{std::string(line)};
    for (int i = 0; i < count; ++i) {
      values[static_cast<size_t>(i)] =
          i == 0 && first_real ? items.ReadReal() : static_cast<float>(items.ReadInteger());
    }
    if (!items.AtEnd()) {
      throw MenuError(where() + "MORE THAN " + std::to_string(count) + " VALUES");
    }
  } catch (const Fault&) {
    throw MenuError(where() + "NOT A RECORD OF " + std::to_string(count) + " NUMBERS");
  }
  return values;
}

std::string RecordLine(const std::vector<std::string>& items) {
  std::string line;
  for (size_t i = 0; i < items.size(); ++i) {
    line += items[i];
    if (i + 1 < items.size()) line += ',';
  }
  return line;
}

}  // namespace

ProjectFileState ReadProjectFile(const std::string& bytes, const std::string& file_name) {
  const std::vector<std::string_view> lines = LineViews(bytes);
  const auto where = [&](size_t index) {
    return "PROJECT FILE " + file_name + " LINE " + std::to_string(index + 1) + ": ";
  };
  const auto at = [&where](size_t index) { return [&where, index] { return where(index); }; };
  if (lines.empty()) throw MenuError("PROJECT FILE " + file_name + " IS EMPTY");
  const std::vector<std::string> header = SplitAtCommas(lines[0]);
  if (header.size() < static_cast<size_t>(kHeaderFields)) {
    throw MenuError(where(0) + "THE HEADER NEEDS FOUR COMMAS");
  }
  const auto count = [&](const std::string& field) {
    const RecordValues value = ReadRecordLine(field, 1, false, at(0));
    if (value[0] < 0) throw MenuError(where(0) + "A NEGATIVE COUNT");
    return static_cast<size_t>(value[0]);
  };
  const size_t node_records = count(header[kNodeRecordCount]);
  const size_t block = count(header[kTextBlockLines]);
  const size_t first_record = 1 + block;
  const size_t supply_line =
      first_record + node_records + kLinesAfterNodeRecords + block + kLinesBeforeSupplyRecord;
  if (lines.size() < supply_line + 1 + kTrailerLines) {
    throw MenuError("PROJECT FILE " + file_name + " HAS FEWER LINES THAN ITS HEADER COUNTS");
  }

  ProjectFileState state;
  if (block >= 2 && lines[2].rfind(kDesignNodeLine, 0) == 0 && lines[2] != kDescribedDesignNode) {
    const std::string_view number = lines[2].substr(kDesignNodeLine.size());
    state.recalculated_design_node = static_cast<int>(ReadRecordLine(number, 1, false, at(2))[0]);
  }
  for (size_t i = first_record; i < first_record + node_records; ++i) {
    const RecordValues record = ReadRecordLine(lines[i], kNodeRecordFields, false, at(i));
    state.estimates[static_cast<int>(record[kNode])] = record[kPressureEstimate] / 100.0f;
  }
  const RecordValues supply =
      ReadRecordLine(lines[supply_line], kSupplyRecordFields, true, at(supply_line));
  state.supply_flow = static_cast<int>(supply[kSupplyFlow]);
  state.supply_pressure = static_cast<int>(supply[kSupplyPressure]);
  return state;
}

std::string ProjectFileText(const Project& project, const ProjectFileState& state) {
  std::vector<int> numbers;
  for (const ProjectNode& node : project.nodes) numbers.push_back(node.number);
  std::sort(numbers.begin(), numbers.end());

  std::string text;
  text.reserve(48 * (numbers.size() + 20));  // a node record takes some thirty bytes
  const auto line = [&](std::string_view content) {
    text += content;
    text += kLineEnd;
  };
  line("VORK PROJECT," + project.name + "," + std::to_string(numbers.size()) + "," +
       std::to_string(kBlockLines) + ",1");
  line(project.title);
  line(state.recalculated_design_node != 0
           ? std::string(kDesignNodeLine) + std::to_string(state.recalculated_design_node)
           : std::string(kDescribedDesignNode));
  for (int number : numbers) {
    const auto found = state.estimates.find(number);
    const float estimate = found == state.estimates.end() ? 0.0f : found->second;
    const long hundredths = std::lround(std::clamp(estimate, 0.0f, kHighestEstimate) * 100.0f);
    std::vector<std::string> record(kNodeRecordFields, IntegerItem(0));
    record[kNode] = IntegerItem(number);
    record[kPressureEstimate] = IntegerItem(static_cast<int32_t>(hundredths));
    line(RecordLine(record));
  }
  line("END OF NODE RECORDS");
  line("NODE RECORD: NODE, -, -, -, PRESSURE ESTIMATE IN HUNDREDTHS OF PSI, -, -");
  line("THE CALCULATION WRITES THE ESTIMATES BACK AFTER EVERY CONVERGED RUN");
  line("SUPPLY 1");
  line("SUPPLY RECORD: NODE, -, -, -, FLOW GPM, RESIDUAL PRESSURE PSI");
  std::vector<std::string> supply(kSupplyRecordFields, IntegerItem(0));
  supply[kSupplyNode] = RealItem(static_cast<float>(project.supplies.front().node));
  supply[kSupplyFlow] = IntegerItem(state.supply_flow);
  supply[kSupplyPressure] = IntegerItem(state.supply_pressure);
  line(RecordLine(supply));
  line("END OF PROJECT");
  for (int i = 1; i < kTrailerLines; ++i) line("-");
  return text;
}

}  // namespace vork::menu
