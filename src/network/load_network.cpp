// Creating the element table, and loading the network file into it: element rows up to the end
// marker, the network values, then the pump and meter data the rows refer to.
#include "network/load_network.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

#include "common/item_reader.h"
#include "network/device_tables.h"
#include "network/network_file_layout.h"
#include "network/type_codes.h"

namespace vork {
namespace {

// Reads element rows into rows 1 to 2N until the end marker stands in the row's first column.
// The marker stays stored in its row, which ends the last node's group for the grouping scan.
// Answers the number of rows loaded.
int16_t ReadElementRows(NetworkModel& net, int first_column, ItemReader& reader) {
  ElementTable& table = net.Elements;
  NetworkValues& values = net.Values;
  const int last_row = table.last_row();
  for (int row = 1; row <= last_row; ++row) {
    for (int column = first_column; column <= col::kTypeCode; ++column) {
      table.At(row, column) = reader.ReadReal();
      if (table.At(row, first_column) == kEndMarker) return static_cast<int16_t>(row - 1);
    }
    CountDeviceRow(values, table.At(row, col::kTypeCode));
  }
  return static_cast<int16_t>(last_row);
}

// Where each real network value goes; the project name and the calculation mode are read apart.
constexpr auto kRealValuePlaces = [] {
  using namespace network_file;
  std::array<float NetworkValues::*, kNetworkValues> places{};
  places[kSupplyNode1] = &NetworkValues::SupplyNode1;
  places[kDesignPressure] = &NetworkValues::DesignPressure;
  places[kDefaultKFactor] = &NetworkValues::DefaultKFactor;
  places[kSupplyNode2] = &NetworkValues::SupplyNode2;
  places[kSupplyNode3] = &NetworkValues::SupplyNode3;
  places[kDesignNode] = &NetworkValues::DesignNode;
  places[kDesignKFactor] = &NetworkValues::DesignKFactor;
  places[kAverageImbalance] = &NetworkValues::AverageImbalance;
  places[kAllowableImbalance] = &NetworkValues::AllowableImbalance;
  places[kInflowEstimate] = &NetworkValues::InflowEstimate;
  return places;
}();

// Each value taken into its place as it is read, in the file's order.
void ReadNetworkValues(NetworkValues& values, ItemReader& reader) {
  using namespace network_file;
  for (int item = 0; item < kNetworkValues; ++item) {
    if (item == kProjectName) {
      reader.ReadText();  // carried for the menu program, not used here
    } else if (item == kCalcMode) {
      values.CalcMode = reader.ReadInteger();
    } else {
      values.*kRealValuePlaces[static_cast<size_t>(item)] = reader.ReadReal();
    }
  }
}

// Each device has two rows; an odd row count reads the data of (count - 1) / 2 devices. More
// than five devices do not fit their table: the run ends with fault 9 before their data is read.
template <std::size_t Items>
void ReadDeviceData(std::array<std::array<float, Items>, kMaxDevices + 1>& table, int16_t row_count,
                    int items, ItemReader& reader) {
  const int devices = row_count / 2;
  // Refused before any of the data is read, whatever the file holds after the rows.
  if (devices > kMaxDevices) RaiseFault(kFaultSubscript);
  for (int device = 1; device <= devices; ++device) {
    for (int item = 1; item <= items; ++item) DeviceItem(table, device, item) = reader.ReadReal();
  }
}

}  // namespace

void CountDeviceRow(NetworkValues& values, float type_code) {
  // The integer part of the type code picks the device kind.
  const double whole = std::floor(static_cast<double>(type_code));
  if (IsMeterCode(whole)) {
    values.HasMeters = 1;
    ++values.MeterRowCount;
  }
  if (IsPumpCode(whole)) {
    values.HasPumps = 1;
    ++values.PumpRowCount;
  }
}

void CreateElementTable(NetworkModel& net, int16_t element_count) {
  const int last_row = 2 * static_cast<int>(element_count);
  if (last_row < 0) RaiseFault(kFaultSubscript);
  // Row numbers are 16-bit integers: 2N beyond 32767 overflows before any table is made.
  if (last_row > INT16_MAX) RaiseFault(kFaultOverflow);
  net.Elements = ElementTable(last_row);
  net.ElementCoef.assign(static_cast<size_t>(last_row) + 1, 0.0f);
}

void LoadNetwork(NetworkModel& net, int16_t first_column, std::string bytes) {
  NetworkValues& values = net.Values;
  values.HasPumps = values.PumpRowCount = 0;
  values.HasMeters = values.MeterRowCount = 0;
  ItemReader reader(std::move(bytes));
  values.RowCount = ReadElementRows(net, first_column, reader);
  ReadNetworkValues(values, reader);
  using network_file::kMeterItems, network_file::kPumpItems;
  if (values.HasPumps) ReadDeviceData(net.Pumps, values.PumpRowCount, kPumpItems, reader);
  if (values.HasMeters) ReadDeviceData(net.Meters, values.MeterRowCount, kMeterItems, reader);
}

}  // namespace vork
