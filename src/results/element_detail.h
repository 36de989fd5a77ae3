// The element-detail line of the results file: both ends of an element with their K-factor,
// elevation, flow and pressure, and the pipe's Hazen-Williams friction loss and velocity.
#pragma once

#include <string>

#include "results/row_index.h"

namespace vork {

struct Run;

// The Hazen-Williams C-factor written for a row: minus the type code for a device, the factor
// of the pipe code, or the previous result for a code without a rule (0 before the first).
float RowCFactor(Run& run, int row);

// The rows the detail lines look up, indexed once the node numbers of the table are final:
// by own node, by own node among the sprinkler rows, and by the element's two ends.
struct DetailRows {
  explicit DetailRows(const Run& run);
  RowIndex own_node, own_sprinkler, element_ends;
};

// The 20 values of the row's detail line, without the line end, appended to `text`.
void ElementDetailLine(Run& run, const DetailRows& rows, int row, std::string& text);

}  // namespace vork
