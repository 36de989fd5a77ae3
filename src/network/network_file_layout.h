// The network file VORK.CAL item by item, as the menu program writes it and the calculation
// loads it (load_network.cpp): the element rows, each of the element table's columns in column
// order (element_columns.h), until a row whose first item is the end marker; then the network
// values below in their order; then the data of each pump, then of each meter, that the rows'
// device codes name (two rows a device).
#pragma once

namespace vork::network_file {

// The network values after the end marker.
enum NetworkValue : int {
  kSupplyNode1,
  kDesignPressure,  // psi, at the design sprinkler
  kDefaultKFactor,
  kSupplyNode2,
  kSupplyNode3,
  kProjectName,  // a quoted text carried for the menu program
  kCalcMode,     // a whole number: 1 design-node calculation, 2 plain
  kDesignNode,
  kDesignKFactor,
  kAverageImbalance,
  kAllowableImbalance,
  kInflowEstimate,  // gpm, the supply's start inflow in a design-node calculation
  kNetworkValues
};

// The items of one device's data, from item 1 of its record on.
inline constexpr int kPumpItems = 9;
inline constexpr int kMeterItems = 3;

}  // namespace vork::network_file
