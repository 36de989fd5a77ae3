// The project file rewritten with this calculation's pressures: each known node's estimate in
// hundredths of psi, supply 1's rounded flow and residual pressure, every other line copied.
#include "results/pressure_estimates.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "common/conversions.h"
#include "common/item_reader.h"
#include "common/number_text.h"
#include "results/item_line.h"
#include "results/project_file_layout.h"
#include "results/row_index.h"
#include "results/row_lookup.h"

namespace vork {
namespace {

using namespace project_file;

constexpr int16_t kEstimateCeiling = 32767;  // the hundredths of kHighestEstimate
constexpr int16_t kWarningTooHigh = 1;
constexpr int16_t kWarningNegative = 2;

// A header field read the way a number is read from the start of a text: leading blanks, then
// as much as can belong to a decimal number, 0 when nothing can; rounded to the nearest integer.
int16_t HeaderCount(const std::string& field) {
  size_t start = field.find_first_not_of(' ');
  if (start == std::string::npos) return 0;
  std::string number;
  for (size_t i = start; i < field.size(); ++i) {
    const char c = field[i];
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.') {
      number += c;
    } else if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
      number += 'E';
    } else {
      break;
    }
  }
  return RoundToInteger(std::strtod(number.c_str(), nullptr));
}

// Node-record and block counts from the header, each between two of its first four commas.
void ReadHeaderCounts(const std::string& header, int16_t& records, int16_t& block_lines) {
  size_t commas[kHeaderLast];
  size_t from = 0;
  for (size_t& comma : commas) {
    comma = header.find(',', from);
    if (comma == std::string::npos) RaiseFault(kFaultIllegalCall);
    from = comma + 1;
  }
  const auto field = [&](int f) {
    return header.substr(commas[f - 1] + 1, commas[f] - commas[f - 1] - 1);
  };
  records = HeaderCount(field(kNodeRecordCount));
  block_lines = HeaderCount(field(kTextBlockLines));
}

void CopyLines(ItemReader& in, std::string& out, int count) {
  for (int i = 0; i < count; ++i) out.append(in.ReadLine()).append(kLineEnd);
}

// The pressure to record for a node, or false when nothing is known of it: the design
// sprinkler's pressure, a supply's residual pressure at the first element that draws on it, or
// the pressure at the node's own first row. Supply 1's rounded figures are kept on the way.
// The rows a node record looks up: by own node and by the node at the other end.
struct RecordRows {
  explicit RecordRows(const NetworkModel& net)
      : own_node(RowIndex::ByNode(net.Elements, net.Values.RowCount, col::kOwnNode)),
        other_node(RowIndex::ByNode(net.Elements, net.Values.RowCount, col::kFarNode)) {}
  RowIndex own_node, other_node;
};

// What a node record reads and writes.
struct Records {
  const NetworkModel& net;
  const CalcParameters& params;
  ResultsState& results;
  RecordRows rows;
};

bool NodePressure(Records& r, float node, float& pressure) {
  const ElementTable& table = r.net.Elements;
  if (node == r.net.Values.DesignNode) {
    pressure = r.net.Values.DesignPressure;
    return true;
  }
  if (const int supply = SupplyNumber(r.net.Values, node); supply != 0) {
    const int row = r.rows.other_node.FirstFrom(node);
    if (row == 0) return false;
    pressure = StoreReal(static_cast<double>(table.At(row, col::kFarHead)) -
                         SupplyElevation(r.params, supply));
    if (supply == 1) {
      r.results.SupplyPressureRounded = RoundHalfUpToInteger(pressure);
      r.results.SupplyFlowRounded = RoundHalfUpToInteger(std::fabs(table.At(row, col::kFlow)));
    }
    return true;
  }
  const int row = r.rows.own_node.FirstFrom(node);
  if (row == 0) return false;
  pressure =
      StoreReal(static_cast<double>(table.At(row, col::kOwnHead)) - table.At(row, col::kElevation));
  return true;
}

// The estimate field for a pressure: clamped to what the field holds, the clamp remembered for
// the warning (the kind met last stands).
int16_t EstimateField(ResultsState& results, float pressure) {
  if (pressure > kHighestEstimate) {
    results.PressureWarning = kWarningTooHigh;
    return kEstimateCeiling;
  }
  if (pressure <= 0.0f) {
    results.PressureWarning = kWarningNegative;
    return 0;
  }
  return RoundToInteger(static_cast<double>(pressure) * 100.0);
}

void NodeRecord(Records& r, ItemReader& in, std::string& out) {
  int16_t fields[kNodeRecordFields];
  for (int16_t& field : fields) field = in.ReadInteger();
  float pressure = 0;
  if (NodePressure(r, fields[kNode], pressure)) {
    fields[kPressureEstimate] = EstimateField(r.results, pressure);
  }
  ItemLine line(out);
  for (int16_t field : fields) line.Integer(field);
}

void SupplyRecord(const ResultsState& results, ItemReader& in, std::string& out) {
  ItemLine line(out);
  line.Real(in.ReadReal());  // kSupplyNode
  int16_t fields[kSupplyRecordFields] = {};
  for (int f = kSupplyNode + 1; f < kSupplyRecordFields; ++f) fields[f] = in.ReadInteger();
  fields[kSupplyFlow] = results.SupplyFlowRounded;
  fields[kSupplyPressure] = results.SupplyPressureRounded;
  for (int f = kSupplyNode + 1; f < kSupplyRecordFields; ++f) line.Integer(fields[f]);
}

}  // namespace

std::string RewrittenProjectFile(const NetworkModel& net, const CalcParameters& params,
                                 ResultsState& results, std::string project) {
  ItemReader in(std::move(project));
  std::string out;
  const std::string header = in.ReadLine();
  int16_t records = 0;
  int16_t block_lines = 0;
  ReadHeaderCounts(header, records, block_lines);
  out.append(header).append(kLineEnd);
  CopyLines(in, out, block_lines);
  Records r{net, params, results, RecordRows(net)};
  for (int i = 0; i < records; ++i) {
    NodeRecord(r, in, out);
    out.append(kLineEnd);
  }
  CopyLines(in, out, kLinesAfterNodeRecords + block_lines + kLinesBeforeSupplyRecord);
  SupplyRecord(results, in, out);
  out.append(kLineEnd);
  CopyLines(in, out, kTrailerLines);
  return out;
}

std::string_view PressureWarning(const ResultsState& results) {
  if (results.PressureWarning == 0) return {};
  return results.PressureWarning == kWarningTooHigh ? "WARNING.  RESIDUAL PRESSURE(S) ARE TOO HIGH"
                                                    : "WARNING.  NEGATIVE RESIDUAL PRESSURE(S)";
}

}  // namespace vork
