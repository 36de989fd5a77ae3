// The network file loader: element rows up to the end marker, network values, pump and meter
// data by halved row counts, and the ways a malformed file ends.
#include "network/load_network.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "driver/handoff_records.h"
#include "support/run_fixture.h"

namespace vork {
namespace {

using testing::EndingOf;
using testing::RunFixture;

// One element row as the menu program writes it: columns from `first` to 14.
std::string Row(const std::vector<float>& columns, int first = 0) {
  std::string line;
  for (size_t c = static_cast<size_t>(first); c < columns.size(); ++c) {
    if (!line.empty()) line += ",";
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(columns[c]));
    line += text;
  }
  return line + "\r\n";
}

// Columns 0 to 14 of a pipe row from node `own` to node `far` with type code `code`.
std::vector<float> Pipe(float col0, float own, float far, float code) {
  return {col0, own, far, 0, 1.049f, 100, 40, 7, 0, 60, 0, 0, 12.5f, 0.25f, code};
}

const char kNetworkValues[] =
    "1, 7.5, 5.6, 3, 4, \"NOTE, WITH COMMA\", 1, 12, 8, 500, 0.1, 250\r\n";

class LoadNetworkTest : public ::testing::Test {
 protected:
  void Load(const std::string& file, int sac_mode, int element_count) {
    f.run.net = NetworkModel{};
    f.run.params.SacMode = static_cast<int16_t>(sac_mode);
    f.run.params.ElementCount = static_cast<int16_t>(element_count);
    CreateElementTable(f.run.net, f.run.params.ElementCount);
    f.Write("VORK.CAL", file);
    LoadNetworkFile(f.run, "C:VORK.CAL");
  }
  int16_t LoadFault(const std::string& file, int sac_mode, int element_count) {
    return EndingOf([&] { Load(file, sac_mode, element_count); }).fault;
  }
  const ElementTable& table() const { return f.run.net.Elements; }
  const NetworkValues& values() const { return f.run.net.Values; }
  std::vector<float> TableRow(int row) const {
    std::vector<float> out;
    for (int c = 0; c < kElementColumns; ++c) out.push_back(table().At(row, c));
    return out;
  }

  RunFixture f;
};

TEST_F(LoadNetworkTest, EndMarkerInColumnZeroEndsTheRowsAndIsStored) {
  // A column-1 value of 999 on the first row is a node number, not the marker.
  Load(Row(Pipe(5, 999, 2, 3)) + Row(Pipe(6, 2, 999, 3)) + "999\r\n" + kNetworkValues, 0, 3);
  EXPECT_EQ(values().RowCount, 2);
  EXPECT_EQ(TableRow(1), Pipe(5, 999, 2, 3));
  EXPECT_EQ(TableRow(2), Pipe(6, 2, 999, 3));
  std::vector<float> marker_row(kElementColumns, 0.0f);
  marker_row[0] = 999;
  EXPECT_EQ(TableRow(3), marker_row);
  EXPECT_EQ(TableRow(0), std::vector<float>(kElementColumns, 0.0f));
}

TEST_F(LoadNetworkTest, SacModeReadsFromColumnOneAndLeavesColumnZeroEmpty) {
  Load(Row(Pipe(5, 1, 2, 3), 1) + Row(Pipe(6, 2, 1, 3), 1) + "999\r\n" + kNetworkValues, 1, 3);
  EXPECT_EQ(values().RowCount, 2);
  EXPECT_EQ(TableRow(1), Pipe(0, 1, 2, 3));
  EXPECT_EQ(TableRow(2), Pipe(0, 2, 1, 3));
  EXPECT_EQ(table().At(3, 0), 0.0f);
  EXPECT_EQ(table().At(3, 1), 999.0f);
  EXPECT_EQ(values().SupplyNode1, 1.0f);
}

TEST_F(LoadNetworkTest, NetworkValuesFollowTheRowsInTheirOrder) {
  Load("999\r\n" + std::string(kNetworkValues), 0, 2);
  EXPECT_EQ(values().RowCount, 0);
  EXPECT_EQ(table().At(1, 0), 999.0f);
  const NetworkValues& v = values();
  EXPECT_EQ(v.SupplyNode1, 1.0f);
  EXPECT_EQ(v.DesignPressure, 7.5f);
  EXPECT_EQ(v.DefaultKFactor, 5.6f);
  EXPECT_EQ(v.SupplyNode2, 3.0f);
  EXPECT_EQ(v.SupplyNode3, 4.0f);
  EXPECT_EQ(v.CalcMode, 1);
  EXPECT_EQ(v.DesignNode, 12.0f);
  EXPECT_EQ(v.DesignKFactor, 8.0f);
  EXPECT_EQ(v.AverageImbalance, 500.0f);
  EXPECT_EQ(v.AllowableImbalance, 0.1f);
  EXPECT_EQ(v.InflowEstimate, 250.0f);
  EXPECT_EQ(v.HasPumps, 0);
  EXPECT_EQ(v.HasMeters, 0);
}

TEST_F(LoadNetworkTest, ItemsMaySpreadOverLinesInAnyWay) {
  const std::string one_per_line =
      "0\r\n1\r\n2\r\n0\r\n1.049\r\n100\r\n40\r\n7\r\n0\r\n60\r\n0\r\n0\r\n12.5\r\n.25\r\n3\r\n"
      "0,2,1,0,1.049,100,40,7,0,60,0,0,12.5,.25,3,999,1\r\n7.5,5.6\r\n3,4,\r\n\"NOTE, WITH "
      "COMMA\"\r\n1,12,8,500,0.1,250";
  Load(one_per_line, 0, 3);
  EXPECT_EQ(values().RowCount, 2);
  EXPECT_EQ(TableRow(1), Pipe(0, 1, 2, 3));
  EXPECT_EQ(TableRow(2), Pipe(0, 2, 1, 3));
  EXPECT_EQ(values().DesignPressure, 7.5f);
  EXPECT_EQ(values().CalcMode, 1);
  EXPECT_EQ(values().InflowEstimate, 250.0f);
}

TEST_F(LoadNetworkTest, DevicesAreCountedByTheIntegerPartOfTheTypeCode) {
  // Three pump rows give the data of one pump; a code of 84.7 is a meter, 79.9 a pipe.
  const std::string rows = Row(Pipe(0, 1, 2, 90)) + Row(Pipe(0, 2, 1, 90)) +
                           Row(Pipe(0, 2, 3, 94.5f)) + Row(Pipe(0, 3, 2, 84.7f)) +
                           Row(Pipe(0, 3, 4, 80)) + Row(Pipe(0, 4, 3, 79.9f)) + "999\r\n";
  const std::string pump = "90,1,2,3.5,-0.002,6,7,8,9\r\n";
  const std::string meter = "84.7,25,150\r\n";
  Load(rows + kNetworkValues + pump + meter + "1,2,3,4,5,6,7,8,9\r\n", 0, 4);
  const NetworkValues& v = values();
  EXPECT_EQ(v.RowCount, 6);
  EXPECT_EQ(v.PumpRowCount, 3);
  EXPECT_EQ(v.HasPumps, 1);
  EXPECT_EQ(v.MeterRowCount, 2);
  EXPECT_EQ(v.HasMeters, 1);
  const PumpTable& pumps = f.run.net.Pumps;
  EXPECT_EQ(pumps[1][1], 90.0f);
  EXPECT_EQ(pumps[1][4], 3.5f);
  EXPECT_EQ(pumps[1][5], -0.002f);
  EXPECT_EQ(pumps[1][9], 9.0f);
  EXPECT_EQ(pumps[2][1], 0.0f);  // the odd third row reads no second pump
  EXPECT_EQ(pumps[1][0], 0.0f);
  EXPECT_EQ(f.run.net.Meters[1][1], 84.7f);
  EXPECT_EQ(f.run.net.Meters[1][2], 25.0f);
  EXPECT_EQ(f.run.net.Meters[1][3], 150.0f);
  EXPECT_EQ(f.run.net.Meters[2][1], 0.0f);
}

TEST_F(LoadNetworkTest, AFileFillingEveryRowKeepsARowOfNodeZeroAfterTheLast) {
  Load(Row(Pipe(0, 1, 2, 3)) + Row(Pipe(0, 2, 1, 3)) + kNetworkValues, 0, 1);
  EXPECT_EQ(values().RowCount, 2);
  EXPECT_EQ(values().DesignNode, 12.0f);
  // The grouping scan reads the row after the last one and finds node 0 there ...
  for (int c = 0; c < kElementColumns; ++c) EXPECT_EQ(table().At(3, c), 0.0f) << c;
  // ... but no stage can write it, and nothing lies beyond it.
  EXPECT_EQ(EndingOf([&] { f.run.net.Elements.At(3, 1) = 5; }).fault, kFaultSubscript);
  EXPECT_EQ(EndingOf([&] { (void)table().At(4, 1); }).fault, kFaultSubscript);
  EXPECT_EQ(EndingOf([&] { (void)table().At(1, kElementColumns); }).fault, kFaultSubscript);
}

TEST_F(LoadNetworkTest, MoreThanFiveDevicesAreRefusedWithTheTableBoundsFault) {
  struct Case {
    const char* what;
    float code;
    int devices;       // element pairs of that type
    int data_devices;  // device records in the file
    int16_t fault;
  };
  const Case cases[] = {{"five pumps", 91, 5, 5, 0},
                        {"six pumps", 91, 6, 6, kFaultSubscript},
                        {"six pumps, data for five", 91, 6, 5, kFaultSubscript},
                        {"six meters", 81, 6, 6, kFaultSubscript}};
  for (const Case& c : cases) {
    std::string rows;
    std::string data;
    for (int d = 1; d <= c.devices; ++d) {
      rows += Row(Pipe(0, float(d), float(d + 1), c.code)) +
              Row(Pipe(0, float(d + 1), float(d), c.code));
    }
    for (int d = 1; d <= c.data_devices; ++d) {
      data += c.code > 90 ? "91,1,2,3,4,5,6,7,8\r\n" : "81,25,150\r\n";
    }
    EXPECT_EQ(LoadFault(rows + "999\r\n" + kNetworkValues + data, 0, 12), c.fault) << c.what;
    // Five devices are stored; more are refused before any device record is stored.
    const float stored = c.code > 90 ? f.run.net.Pumps[5][1] : f.run.net.Meters[5][1];
    EXPECT_EQ(stored, c.fault == 0 ? c.code : 0.0f) << c.what;
  }
}

TEST_F(LoadNetworkTest, MalformedFilesEndInTheErrorTrap) {
  struct Case {
    const char* what;
    std::string file;
    int16_t fault;
  };
  const Case cases[] = {
      {"ends inside a row", "0,1,2,0,1.049\r\n", kFaultInputPastEnd},
      {"ends inside the network values", "999\r\n1,7.5,5.6,3\r\n", kFaultInputPastEnd},
      {"ends before the pump data",
       Row(Pipe(0, 1, 2, 90)) + Row(Pipe(0, 2, 1, 90)) + "999\r\n" + kNetworkValues + "90,1,2\r\n",
       kFaultInputPastEnd},
      {"a row value that is not a number", "0,1,X2,0\r\n", kFaultTypeMismatch},
      {"a calculation mode beyond 16 bits", "999\r\n1,7.5,5.6,3,4,\"\",40000,1,1,1,1,1\r\n",
       kFaultOverflow},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LoadFault(c.file, 0, 2), c.fault) << c.what;
  }
}

TEST_F(LoadNetworkTest, ElementCountsWhoseRowsOverflowSixteenBitsMakeNoTable) {
  // 2N rows must be numbered by 16-bit integers: 16383 elements fit, 16384 do not.
  f.run.params.ElementCount = 16383;
  CreateElementTable(f.run.net, f.run.params.ElementCount);
  EXPECT_EQ(table().last_row(), 32766);
  f.run.params.ElementCount = 16384;
  EXPECT_EQ(EndingOf([&] { CreateElementTable(f.run.net, f.run.params.ElementCount); }).fault,
            kFaultOverflow);
  f.run.params.ElementCount = -1;
  EXPECT_EQ(EndingOf([&] { CreateElementTable(f.run.net, f.run.params.ElementCount); }).fault,
            kFaultSubscript);
}

}  // namespace
}  // namespace vork
