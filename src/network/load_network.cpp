// Creating the element table, and loading the network file into it: element rows up to the end
// marker, the network values, then the pump and meter data the rows refer to.
#include "network/load_network.h"

#include <cmath>
#include <cstdint>

#include "common/item_reader.h"
#include "driver/run_state.h"
#include "files/host_files.h"
#include "network/device_tables.h"

namespace vork {
namespace {

constexpr int kLastColumn = kElementColumns - 1;  // the type code
constexpr int kPumpItems = 9;
constexpr int kMeterItems = 3;

bool IsMeterCode(double whole) { return whole >= 80.0 && whole <= 84.0; }
bool IsPumpCode(double whole) { return whole >= 90.0 && whole <= 94.0; }

// Reads element rows into rows 1 to 2N until the end marker stands in the row's first column.
// The marker stays stored in its row, which ends the last node's group for the grouping scan.
// Answers the number of rows loaded.
int16_t ReadElementRows(Run& run, ItemReader& reader) {
  ElementTable& table = run.net.Elements;
  NetworkValues& values = run.net.Values;
  const int first_column = run.params.SacMode;
  const int last_row = table.last_row();
  for (int row = 1; row <= last_row; ++row) {
    for (int column = first_column; column <= kLastColumn; ++column) {
      table.At(row, column) = reader.ReadReal();
      if (table.At(row, first_column) == kEndMarker) return static_cast<int16_t>(row - 1);
    }
    // The integer part of the type code picks the device kind: 84.7 is a meter, 79.9 is not.
    const double whole = std::floor(static_cast<double>(table.At(row, kLastColumn)));
    if (IsMeterCode(whole)) {
      values.HasMeters = 1;
      ++values.MeterRowCount;
    }
    if (IsPumpCode(whole)) {
      values.HasPumps = 1;
      ++values.PumpRowCount;
    }
  }
  return static_cast<int16_t>(last_row);
}

void ReadNetworkValues(NetworkValues& values, ItemReader& reader) {
  values.SupplyNode1 = reader.ReadReal();
  values.DesignPressure = reader.ReadReal();
  values.DefaultKFactor = reader.ReadReal();
  values.SupplyNode2 = reader.ReadReal();
  values.SupplyNode3 = reader.ReadReal();
  reader.ReadText();  // carried for the menu program, not used here
  values.CalcMode = reader.ReadInteger();
  values.DesignNode = reader.ReadReal();
  values.DesignKFactor = reader.ReadReal();
  values.AverageImbalance = reader.ReadReal();
  values.AllowableImbalance = reader.ReadReal();
  values.InflowEstimate = reader.ReadReal();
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

void CreateElementTable(Run& run) {
  const int last_row = 2 * static_cast<int>(run.params.ElementCount);
  if (last_row < 0) RaiseFault(kFaultSubscript);
  // Row numbers are 16-bit integers: 2N beyond 32767 overflows before any table is made.
  if (last_row > INT16_MAX) RaiseFault(kFaultOverflow);
  run.net.Elements = ElementTable(last_row);
  run.net.ElementCoef.assign(static_cast<size_t>(last_row) + 1, 0.0f);
}

void LoadNetwork(Run& run, const std::string& dos_name) {
  NetworkValues& values = run.net.Values;
  values.HasPumps = values.PumpRowCount = 0;
  values.HasMeters = values.MeterRowCount = 0;
  // The whole file is read and closed at once; the items are then taken from memory.
  ItemReader reader(ReadWholeFile(run.drives, dos_name));
  values.RowCount = ReadElementRows(run, reader);
  ReadNetworkValues(values, reader);
  if (values.HasPumps) ReadDeviceData(run.net.Pumps, values.PumpRowCount, kPumpItems, reader);
  if (values.HasMeters) ReadDeviceData(run.net.Meters, values.MeterRowCount, kMeterItems, reader);
}

}  // namespace vork
