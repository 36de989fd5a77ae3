// The results file ProjectPath + ".OUT" for the menu program: title, header, node list,
// element-detail list and sprinkler list. Writing it also settles two things in the model for
// the rest of the run: the reserved node number 10000 gives way to its alias, and a node's
// positive outflow stands on every one of its rows.
#include "results/results_file.h"

#include <cmath>
#include <map>

#include "common/conversions.h"
#include "driver/run_state.h"
#include "files/host_files.h"
#include "results/element_detail.h"
#include "results/item_line.h"
#include "results/row_lookup.h"

namespace vork {
namespace {

std::string HeaderLine(const Run& run) {
  const NetworkValues& v = run.net.Values;
  const CalcParameters& p = run.params;
  ItemLine line;
  line.Integer(v.RowCount).Integer(RoundToInteger(p.TmpItem7 + 1.0));
  line.Real(v.DesignNode).Real(v.SupplyNode1).Real(v.SupplyNode2).Real(v.SupplyNode3);
  line.Integer(v.CalcMode).Real(v.AllowableImbalance).Real(run.iter.MaximumImbalance);
  line.Real(v.AverageImbalance).Integer(p.TmpItem8).Real(v.DesignPressure);
  line.Integer(p.UserSelectedNode);
  return line.text();
}

void ReplaceReservedNode(float& node, float alias) {
  if (node == kReservedNode) node = alias;
}

// A row's node-list line, after its node numbers have given up the reserved number. A supply's
// own rows show the water it delivers as a negative outflow.
std::string NodeLine(Run& run, int row) {
  ElementTable& table = run.net.Elements;
  ReplaceReservedNode(table.At(row, 1), run.params.ReservedNodeAlias);
  ReplaceReservedNode(table.At(row, 2), run.params.ReservedNodeAlias);
  const float outflow =
      SupplyNumber(run, table.At(row, 1)) != 0 ? -std::fabs(table.At(row, 12)) : table.At(row, 8);
  ItemLine line;
  line.Real(table.At(row, 1)).Real(table.At(row, 2)).Real(table.At(row, 12));
  line.Real(table.At(row, 10)).Real(outflow);
  line.Real(StoreReal(static_cast<double>(table.At(row, 6)) - table.At(row, 7)));
  return line.text();
}

// Every row of a node that has a positive outflow on some row takes the outflow of the first
// such row, so that each of its rows reports the node's draw.
void SpreadOutflows(Run& run) {
  ElementTable& table = run.net.Elements;
  const int rows = run.net.Values.RowCount;
  std::map<float, float> first_outflow;
  for (int row = 1; row <= rows; ++row) {
    if (table.At(row, 8) > 0.0f) first_outflow.try_emplace(table.At(row, 1), table.At(row, 8));
  }
  for (int row = 1; row <= rows; ++row) {
    if (auto it = first_outflow.find(table.At(row, 1)); it != first_outflow.end()) {
      table.At(row, 8) = it->second;
    }
  }
}

std::string SprinklerLine(float node, float pressure, float flow, float k_factor) {
  return ItemLine().Real(node).Real(pressure).Real(flow).Real(k_factor).text();
}

// One line per sprinkler row in row order; in a design-node calculation the design sprinkler's
// line stands before the first sprinkler of a higher node number, or last.
void WriteSprinklerList(const Run& run, TextFileWriter& out) {
  const ElementTable& table = run.net.Elements;
  const NetworkValues& v = run.net.Values;
  const std::string design_line =
      SprinklerLine(v.DesignNode, v.DesignPressure, v.DesignFlow, v.DesignKFactor);
  bool design_pending = v.CalcMode == 1;
  for (int row = 1; row <= v.RowCount; ++row) {
    if (table.At(row, 3) == 0.0f) continue;
    if (design_pending && table.At(row, 1) > v.DesignNode) {
      out.WriteLine(design_line);
      design_pending = false;
    }
    out.WriteLine(SprinklerLine(table.At(row, 1), table.At(row, 11), table.At(row, 10),
                                SprinklerKFactor(run, table.At(row, 3))));
  }
  if (design_pending) out.WriteLine(design_line);
}

}  // namespace

void WriteResultsFile(Run& run) {
  TextFileWriter out(PathForWriting(run.drives, run.params.ProjectPath + ".OUT"));
  ReplaceReservedNode(run.net.Values.SupplyNode1, run.params.ReservedNodeAlias);
  out.WriteLine("\"" + run.params.ProjectTitle + "\"");
  out.WriteLine(HeaderLine(run));
  const int rows = run.net.Values.RowCount;
  for (int row = 1; row <= rows; ++row) out.WriteLine(NodeLine(run, row));
  SpreadOutflows(run);
  const DetailRows detail_rows(run);
  for (int row = 1; row <= rows; ++row) out.WriteLine(ElementDetailLine(run, detail_rows, row));
  WriteSprinklerList(run, out);
  out.Close();
}

}  // namespace vork
