// The element-detail line of the results file: both ends of an element with their K-factor,
// elevation, flow and pressure, and the pipe's Hazen-Williams friction loss and velocity.
#pragma once

#include <string>

namespace vork {

struct Run;

// The Hazen-Williams C-factor written for a row: minus the type code for a device, the factor
// of the pipe code, or the previous result for a code without a rule (0 before the first).
float RowCFactor(Run& run, int row);

// The 20 values of the row's detail line, without the line end.
std::string ElementDetailLine(Run& run, int row);

}  // namespace vork
