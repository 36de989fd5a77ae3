// The lines of the results file NAME.OUT value by value: where each value stands in its line
// (from 0) and how many a line holds. The calculation writes the lines in this order
// (results_file.cpp, element_detail.cpp); the engineer's layer reads them by these names.
// After a quoted title: the header, a node line and an element-detail line for each element
// row, then a sprinkler line for each open sprinkler to the end of the file.
#pragma once

namespace vork::results_line {

// The header, its whole numbers written as integers.
enum HeaderValue : int {
  kRowCount,
  kHeaderItem7,  // the parameters' item 7 plus 1, passed through
  kDesignNode,
  kSupplyNode1,
  kSupplyNode2,
  kSupplyNode3,
  kCalcMode,  // 1 design-node calculation, 2 plain
  kAllowableImbalance,
  kMaximumImbalance,  // the largest correction of the last iteration
  kAverageImbalance,
  kHeaderItem8,  // the parameters' item 8, passed through
  kDesignPressure,
  kUserSelectedNode,
  kHeaderValues
};

// A node line: a row's own node, what leaves it along the row's element, and its pressure.
enum NodeValue : int {
  kNodeOwn,
  kNodeFar,
  kNodeFlow,       // the element's flow away from the own node, gpm
  kNodeDischarge,  // the own node's sprinkler discharge, gpm
  kNodeOutflow,    // the own node's outflow; minus the inflow at a supply
  kNodePressure,   // psi
  kNodeValues
};

// An element-detail line: both ends of the row's element, then the pipe.
enum DetailValue : int {
  kOwnNode,
  kOwnKFactor,
  kOwnElevation,  // ft
  kOwnFlow,
  kOwnPressure,
  kElementNumber,
  kDiameter,
  kFlow,  // signed as the element's rows make it
  kLossPerFoot,
  kRise,  // ft between the two ends
  kFarNode,
  kFarKFactor,
  kFarElevation,
  kFarFlow,
  kFarPressure,
  kLength,
  kCFactor,  // minus the type code for a pump or a meter
  kVelocity,
  kLoss,
  kVelocityHead,
  kDetailValues
};

// A sprinkler line.
enum SprinklerValue : int {
  kSprinklerNode,
  kSprinklerPressure,
  kSprinklerDischarge,
  kSprinklerKFactor,
  kSprinklerValues
};

}  // namespace vork::results_line
