// The results file for the menu program: title, header, node list,
// element-detail list and sprinkler list. Writing it also settles two things in the model for
// the rest of the run: the reserved node number 10000 gives way to its alias, and a node's
// positive outflow stands on every one of its rows.
#include "results/results_file.h"

#include <cmath>

#include "common/conversions.h"
#include "common/fault.h"
#include "results/element_detail.h"
#include "results/item_line.h"
#include "results/row_index.h"
#include "results/row_lookup.h"

namespace vork {
namespace {

// The results file line by line: each line is built at the end of one text and written with
// the lines before it once the text passes a few tens of kilobytes, and at the end. Should a
// fault end the run on the way, the complete lines are still written, the line being built not,
// as when each line goes to the file on its own.
class LineWriter {
 public:
  explicit LineWriter(TextSink& file) : file_(file) {}
  ~LineWriter() {
    try {
      WriteCompleteLines();
    } catch (const Fault&) {
      // the fault that ended the run stands; the file keeps what it could take
    }
  }
  LineWriter(const LineWriter&) = delete;
  LineWriter& operator=(const LineWriter&) = delete;

  // The line being built.
  std::string& Text() { return text_; }
  void EndLine() {
    text_.append(kLineEnd);
    complete_ = text_.size();
    if (complete_ >= kChunkBytes) WriteCompleteLines();
  }
  // Writes the complete lines.
  void Finish() { WriteCompleteLines(); }

 private:
  static constexpr size_t kChunkBytes = size_t{1} << 16;

  void WriteCompleteLines() {
    const size_t complete = complete_;
    if (complete == 0) return;
    complete_ = 0;
    file_.Write(std::string_view(text_).substr(0, complete));
    text_.erase(0, complete);
  }

  TextSink& file_;
  std::string text_;
  size_t complete_ = 0;  // the bytes of text_ that are complete lines
};

// Each line's values in the order results/results_layout.h names them.
void HeaderLine(const NetworkValues& v, const CalcParameters& p, float maximum_imbalance,
                std::string& text) {
  ItemLine line(text);
  line.Integer(v.RowCount).Integer(RoundToInteger(p.TmpItem7 + 1.0));
  line.Real(v.DesignNode).Real(v.SupplyNode1).Real(v.SupplyNode2).Real(v.SupplyNode3);
  line.Integer(v.CalcMode).Real(v.AllowableImbalance).Real(maximum_imbalance);
  line.Real(v.AverageImbalance).Integer(p.TmpItem8).Real(v.DesignPressure);
  line.Integer(p.UserSelectedNode);
}

void ReplaceReservedNode(float& node, float alias) {
  if (node == kReservedNode) node = alias;
}

// A row's node-list line, after its node numbers have given up the reserved number. A supply's
// own rows show the water it delivers as a negative outflow.
void NodeLine(NetworkModel& net, float alias, int row, std::string& text) {
  ElementTable& table = net.Elements;
  ReplaceReservedNode(table.At(row, col::kOwnNode), alias);
  ReplaceReservedNode(table.At(row, col::kFarNode), alias);
  const float outflow = SupplyNumber(net.Values, table.At(row, col::kOwnNode)) != 0
                            ? -std::fabs(table.At(row, col::kFlow))
                            : table.At(row, col::kOutflow);
  ItemLine line(text);
  line.Real(table.At(row, col::kOwnNode))
      .Real(table.At(row, col::kFarNode))
      .Real(table.At(row, col::kFlow));
  line.Real(table.At(row, col::kDischarge)).Real(outflow);
  line.Real(StoreReal(static_cast<double>(table.At(row, col::kOwnHead)) -
                      table.At(row, col::kElevation)));
}

// Every row of a node that has a positive outflow on some row takes the outflow of the first
// such row, so that each of its rows reports the node's draw.
void SpreadOutflows(NetworkModel& net) {
  ElementTable& table = net.Elements;
  const int rows = net.Values.RowCount;
  const RowIndex drawing = RowIndex::ByNodeWhere(
      table, rows, col::kOwnNode,
      [](const ElementTable& t, int row) { return t.At(row, col::kOutflow) > 0.0f; });
  // The first such row keeps its own outflow, so the rows before it read it unchanged.
  for (int row = 1; row <= rows; ++row) {
    if (const int first = drawing.FirstFrom(table.At(row, col::kOwnNode)); first != 0) {
      table.At(row, col::kOutflow) = table.At(first, col::kOutflow);
    }
  }
}

void SprinklerLine(float node, float pressure, float flow, float k_factor, std::string& text) {
  ItemLine(text).Real(node).Real(pressure).Real(flow).Real(k_factor);
}

// One line per sprinkler row in row order; in a design-node calculation the design sprinkler's
// line stands before the first sprinkler of a higher node number, or last.
void WriteSprinklerList(const NetworkModel& net, LineWriter& out) {
  const ElementTable& table = net.Elements;
  const NetworkValues& v = net.Values;
  std::string design_line;
  SprinklerLine(v.DesignNode, v.DesignPressure, v.DesignFlow, v.DesignKFactor, design_line);
  bool design_pending = v.CalcMode == 1;
  for (int row = 1; row <= v.RowCount; ++row) {
    if (table.At(row, col::kKFactor) == 0.0f) continue;
    if (design_pending && table.At(row, col::kOwnNode) > v.DesignNode) {
      out.Text() += design_line;
      out.EndLine();
      design_pending = false;
    }
    SprinklerLine(table.At(row, col::kOwnNode), table.At(row, col::kPressure),
                  table.At(row, col::kDischarge), SprinklerKFactor(v, table.At(row, col::kKFactor)),
                  out.Text());
    out.EndLine();
  }
  if (design_pending) {
    out.Text() += design_line;
    out.EndLine();
  }
}

}  // namespace

void WriteResults(TextSink& file, NetworkModel& net, const CalcParameters& params,
                  float maximum_imbalance, ResultsState& results) {
  LineWriter out(file);
  ReplaceReservedNode(net.Values.SupplyNode1, params.ReservedNodeAlias);
  out.Text().append("\"").append(params.ProjectTitle).append("\"");
  out.EndLine();
  HeaderLine(net.Values, params, maximum_imbalance, out.Text());
  out.EndLine();
  const int rows = net.Values.RowCount;
  for (int row = 1; row <= rows; ++row) {
    NodeLine(net, params.ReservedNodeAlias, row, out.Text());
    out.EndLine();
  }
  SpreadOutflows(net);
  const DetailRows detail_rows(net);
  for (int row = 1; row <= rows; ++row) {
    ElementDetailLine(net, params, results, detail_rows, row, out.Text());
    out.EndLine();
  }
  WriteSprinklerList(net, out);
  out.Finish();
}

}  // namespace vork
