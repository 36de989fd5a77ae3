// Reading and writing the project file.
#include "menu/handoff/project_file.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/fault.h"
#include "common/item_reader.h"
#include "common/number_text.h"
#include "menu/common/menu_error.h"
#include "menu/common/text.h"

namespace vork::menu {
namespace {

constexpr int kTextBlockLines = 2;
constexpr std::string_view kDesignNodeLine = "DESIGN NODE ";
constexpr std::string_view kDescribedDesignNode = "DESIGN NODE AS DESCRIBED";

// One record line of whole numbers (the first may be a real), each item checked.
std::vector<float> ReadRecordLine(const std::string& line, int count, bool first_real,
                                  const std::string& where) {
  std::vector<float> values;
  try {
    ItemReader items(line);
    for (int i = 0; i < count; ++i) {
      values.push_back(i == 0 && first_real ? items.ReadReal()
                                            : static_cast<float>(items.ReadInteger()));
    }
    if (!items.AtEnd()) throw MenuError(where + "MORE THAN " + std::to_string(count) + " VALUES");
  } catch (const Fault&) {
    throw MenuError(where + "NOT A RECORD OF " + std::to_string(count) + " NUMBERS");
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
  const std::vector<std::string> lines = SplitLines(bytes);
  const auto where = [&](size_t index) {
    return "PROJECT FILE " + file_name + " LINE " + std::to_string(index + 1) + ": ";
  };
  if (lines.empty()) throw MenuError("PROJECT FILE " + file_name + " IS EMPTY");
  const std::vector<std::string> header = SplitAtCommas(lines[0]);
  if (header.size() < 5) throw MenuError(where(0) + "THE HEADER NEEDS FOUR COMMAS");
  const auto count = [&](const std::string& field) {
    const std::vector<float> value = ReadRecordLine(field, 1, false, where(0));
    if (value[0] < 0) throw MenuError(where(0) + "A NEGATIVE COUNT");
    return static_cast<size_t>(value[0]);
  };
  const size_t node_records = count(header[2]);
  const size_t block = count(header[3]);
  const size_t first_record = 1 + block;
  const size_t supply_line = first_record + node_records + 1 + block + 2;
  if (lines.size() < supply_line + 1 + 6) {
    throw MenuError("PROJECT FILE " + file_name + " HAS FEWER LINES THAN ITS HEADER COUNTS");
  }

  ProjectFileState state;
  if (block >= 2 && lines[2].rfind(kDesignNodeLine, 0) == 0 && lines[2] != kDescribedDesignNode) {
    const std::string number = lines[2].substr(kDesignNodeLine.size());
    state.recalculated_design_node =
        static_cast<int>(ReadRecordLine(number, 1, false, where(2))[0]);
  }
  for (size_t i = first_record; i < first_record + node_records; ++i) {
    const std::vector<float> record = ReadRecordLine(lines[i], 7, false, where(i));
    state.estimates[static_cast<int>(record[0])] = record[4] / 100.0f;
  }
  const std::vector<float> supply = ReadRecordLine(lines[supply_line], 6, true, where(supply_line));
  state.supply_flow = static_cast<int>(supply[4]);
  state.supply_pressure = static_cast<int>(supply[5]);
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
       std::to_string(kTextBlockLines) + ",1");
  line(project.title);
  line(state.recalculated_design_node != 0
           ? std::string(kDesignNodeLine) + std::to_string(state.recalculated_design_node)
           : std::string(kDescribedDesignNode));
  for (int number : numbers) {
    const auto found = state.estimates.find(number);
    const float estimate = found == state.estimates.end() ? 0.0f : found->second;
    const long hundredths = std::lround(std::clamp(estimate, 0.0f, 327.67f) * 100.0f);
    line(RecordLine({IntegerItem(number), IntegerItem(0), IntegerItem(0), IntegerItem(0),
                     IntegerItem(static_cast<int32_t>(hundredths)), IntegerItem(0),
                     IntegerItem(0)}));
  }
  line("END OF NODE RECORDS");
  line("NODE RECORD: NODE, -, -, -, PRESSURE ESTIMATE IN HUNDREDTHS OF PSI, -, -");
  line("THE CALCULATION WRITES THE ESTIMATES BACK AFTER EVERY CONVERGED RUN");
  line("SUPPLY 1");
  line("SUPPLY RECORD: NODE, -, -, -, FLOW GPM, RESIDUAL PRESSURE PSI");
  line(RecordLine({RealItem(static_cast<float>(project.supplies.front().node)), IntegerItem(0),
                   IntegerItem(0), IntegerItem(0), IntegerItem(state.supply_flow),
                   IntegerItem(state.supply_pressure)}));
  line("END OF PROJECT");
  for (int i = 0; i < 5; ++i) line("-");
  return text;
}

}  // namespace vork::menu
