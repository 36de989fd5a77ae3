// The results file NAME.OUT as the calculation writes it: a quoted title, a header of 13
// values, the node list and the element-detail list (one line per element row each), and the
// sprinkler list to the end of the file.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "results/results_layout.h"

namespace vork::menu {

struct ResultsHeader {
  int row_count = 0;
  float design_node = 0;
  std::array<float, 3> supply_nodes{};
  int calc_mode = 0;
  float allowable_imbalance = 0;
  float maximum_imbalance = 0;
  float average_imbalance = 0;
  float design_pressure = 0;
  int user_selected_node = 0;
};

struct NodeLine {
  float own = 0, other = 0;
  float flow = 0;       // element flow away from the own node, gpm
  float discharge = 0;  // sprinkler discharge, gpm
  float outflow = 0;    // outflow at the node; minus the inflow at a supply
  float pressure = 0;   // psi
};

// The values of an element-detail line, by name.
struct DetailLine {
  std::array<float, results_line::kDetailValues> values{};
  float operator[](results_line::DetailValue value) const {
    return values[static_cast<size_t>(value)];
  }
};

struct SprinklerLine {
  float node = 0, pressure = 0, discharge = 0, k_factor = 0;
};

struct ResultsFile {
  std::string title;
  ResultsHeader header;
  std::vector<NodeLine> nodes;
  std::vector<DetailLine> details;
  std::vector<SprinklerLine> sprinklers;
};

// The `values.size()` numbers of one line of a results file, read as the calculation's item
// reader reads them (items apart by blanks and a comma, an empty item 0); false where the line
// is not that many numbers.
bool ReadLineValues(std::string_view line, std::span<float> values);

// Reads a results file; one that does not have this layout is a MenuError naming the line.
ResultsFile ReadResultsFile(const std::string& bytes, const std::string& file_name);

// The lines in the engineer's order, whatever order the calculation took the nodes in: the
// node and element-detail lines by their own node's number, then by the far node's (nodes of
// given head last), the sprinkler lines by node. The checks, the report and the exports read
// the results so.
void PutInNodeOrder(ResultsFile& results);

}  // namespace vork::menu
