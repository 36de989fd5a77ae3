// Rewrites the project file ProjectPath + ".VRK" with this calculation's pressures: each known
// node's estimate in hundredths of psi, supply 1's rounded flow and residual pressure, every
// other line copied. The copy is written beside the project file under a hidden name, flushed
// to the disk and renamed over it in one step, so that the old or the complete new file is
// there at any instant.
#include "results/pressure_estimates.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "common/conversions.h"
#include "common/item_reader.h"
#include "console/prompts.h"
#include "files/file_presence.h"
#include "files/host_files.h"
#include "files/temporary_file.h"
#include "results/item_line.h"
#include "results/row_index.h"
#include "results/row_lookup.h"

namespace vork {
namespace {

constexpr int kNodeRecordFields = 7;
constexpr int kPressureField = 4;  // field 5: the estimate in hundredths of psi
constexpr int kSupplyIntegers = 5;
constexpr int kTrailerLines = 6;
// The largest pressure whose hundredths fit the 16-bit field.
constexpr float kHighestEstimate = 327.67f;
constexpr int16_t kEstimateCeiling = 32767;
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

// Node-record and block counts from the header: fields 3 and 4 between its first four commas.
void ReadHeaderCounts(const std::string& header, int16_t& records, int16_t& block_lines) {
  size_t commas[4];
  size_t from = 0;
  for (size_t& comma : commas) {
    comma = header.find(',', from);
    if (comma == std::string::npos) RaiseFault(kFaultIllegalCall);
    from = comma + 1;
  }
  records = HeaderCount(header.substr(commas[1] + 1, commas[2] - commas[1] - 1));
  block_lines = HeaderCount(header.substr(commas[2] + 1, commas[3] - commas[2] - 1));
}

void CopyLines(ItemReader& in, std::string& out, int count) {
  for (int i = 0; i < count; ++i) out.append(in.ReadLine()).append(kLineEnd);
}

// The pressure to record for a node, or false when nothing is known of it: the design
// sprinkler's pressure, a supply's residual pressure at the first element that draws on it, or
// the pressure at the node's own first row. Supply 1's rounded figures are kept on the way.
// The rows a node record looks up: by own node and by the node at the other end.
struct RecordRows {
  explicit RecordRows(const Run& run)
      : own_node(RowIndex::ByNode(run.net.Elements, run.net.Values.RowCount, 1)),
        other_node(RowIndex::ByNode(run.net.Elements, run.net.Values.RowCount, 2)) {}
  RowIndex own_node, other_node;
};

bool NodePressure(Run& run, const RecordRows& rows, float node, float& pressure) {
  const ElementTable& table = run.net.Elements;
  if (node == run.net.Values.DesignNode) {
    pressure = run.net.Values.DesignPressure;
    return true;
  }
  if (const int supply = SupplyNumber(run, node); supply != 0) {
    const int row = rows.other_node.FirstFrom(node);
    if (row == 0) return false;
    pressure = StoreReal(static_cast<double>(table.At(row, 9)) - SupplyElevation(run, supply));
    if (supply == 1) {
      run.results.SupplyPressureRounded = RoundHalfUpToInteger(pressure);
      run.results.SupplyFlowRounded = RoundHalfUpToInteger(std::fabs(table.At(row, 12)));
    }
    return true;
  }
  const int row = rows.own_node.FirstFrom(node);
  if (row == 0) return false;
  pressure = StoreReal(static_cast<double>(table.At(row, 6)) - table.At(row, 7));
  return true;
}

// The estimate field for a pressure: clamped to what the field holds, the clamp remembered for
// the warning (the kind met last stands).
int16_t EstimateField(Run& run, float pressure) {
  if (pressure > kHighestEstimate) {
    run.results.PressureWarning = kWarningTooHigh;
    return kEstimateCeiling;
  }
  if (pressure <= 0.0f) {
    run.results.PressureWarning = kWarningNegative;
    return 0;
  }
  return RoundToInteger(static_cast<double>(pressure) * 100.0);
}

void NodeRecord(Run& run, const RecordRows& rows, ItemReader& in, std::string& out) {
  int16_t fields[kNodeRecordFields];
  for (int16_t& field : fields) field = in.ReadInteger();
  float pressure = 0;
  if (NodePressure(run, rows, fields[0], pressure))
    fields[kPressureField] = EstimateField(run, pressure);
  ItemLine line(out);
  for (int16_t field : fields) line.Integer(field);
}

void SupplyRecord(Run& run, ItemReader& in, std::string& out) {
  ItemLine line(out);
  line.Real(in.ReadReal());
  int16_t fields[kSupplyIntegers];
  for (int16_t& field : fields) field = in.ReadInteger();
  line.Integer(fields[0]).Integer(fields[1]).Integer(fields[2]);
  line.Integer(run.results.SupplyFlowRounded).Integer(run.results.SupplyPressureRounded);
}

// The rewritten project file, whole. A file that breaks the layout faults here, before
// anything is written.
std::string RewrittenProjectFile(Run& run, std::string project) {
  ItemReader in(std::move(project));
  std::string out;
  const std::string header = in.ReadLine();
  int16_t records = 0;
  int16_t block_lines = 0;
  ReadHeaderCounts(header, records, block_lines);
  out.append(header).append(kLineEnd);
  CopyLines(in, out, block_lines);
  const RecordRows rows(run);
  for (int i = 0; i < records; ++i) {
    NodeRecord(run, rows, in, out);
    out.append(kLineEnd);
  }
  CopyLines(in, out, 1 + block_lines + 2);
  SupplyRecord(run, in, out);
  out.append(kLineEnd);
  CopyLines(in, out, kTrailerLines);
  return out;
}

void ShowPressureWarning(Run& run) {
  if (run.results.PressureWarning == 0) return;
  run.console.MessageText = run.results.PressureWarning == kWarningTooHigh
                                ? "WARNING.  RESIDUAL PRESSURE(S) ARE TOO HIGH"
                                : "WARNING.  NEGATIVE RESIDUAL PRESSURE(S)";
  PressAnyKey(run.console);
}

}  // namespace

void UpdatePressureEstimates(Run& run) {
  const std::string project_name = run.params.ProjectPath + ".VRK";
  RequireFile(run.drives, project_name);
  const auto project_path = FindPlainFile(run.drives, project_name);
  if (!project_path) MissingFileStop(project_name);
  const std::string rewritten = RewrittenProjectFile(run, ReadWholeFile(run.drives, project_name));

  // The copy stands in the project file's own folder, so the rename never crosses a drive. A
  // failure on the way removes it; the project file stays as it was.
  TemporaryFile copy_name(TemporaryNameFor(*project_path));
  TextFileWriter copy(copy_name.path(), TextFileWriter::Create::kNew);
  copy.Write(rewritten);
  copy.TakePermissionsOf(*project_path);
  copy.Close(true);
  ShowPressureWarning(run);
  // A project file the user may not change is never replaced behind his back.
  if (!UserMayWrite(*project_path)) RaiseFault(kFaultPermissionDenied);
  ReplaceFileAtomically(copy_name.path(), *project_path);
  copy_name.Kept();
}

}  // namespace vork
