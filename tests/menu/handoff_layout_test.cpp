// The hand-off formats both programs share, written by one side and read by the other: each
// named field stands where the shared layout names it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/number_text.h"
#include "driver/handoff_records.h"
#include "files/handoff_record.h"
#include "menu/common/text.h"
#include "menu/handoff/handoff_files.h"
#include "network/load_network.h"
#include "network/network_file_layout.h"
#include "network/type_codes.h"
#include "support/run_fixture.h"

namespace vork::menu {
namespace {

using testing::RunFixture;

// The calculation's outbound record 51, read back by the menu program and field by field.
TEST(HandoffRecordLayout, OutboundFieldsStandWhereTheLayoutNamesThem) {
  using namespace handoff_record;
  struct Case {
    const char* path;
    int16_t element_count;
    int16_t status;
    int16_t sac;
    const char* status_text;
  };
  const Case cases[] = {
      {"C:P1", 9, 0, 0, " 0"},
      {"C:\\JOBS\\P1", 25, -53, 1, "-53SAC"},
      {"D:HMD", 13, 42, 1, " 42SAC"},
  };
  for (const Case& c : cases) {
    RunFixture f;
    f.InstallMenuProgram();
    f.run.HandoffRecord = std::string(kHandoffRecordSize, 'x');
    f.run.ProgramDrive = "A";
    f.run.DataDrive = "D";
    f.run.params.ProjectPath = c.path;
    f.run.params.ElementCount = c.element_count;
    f.run.params.SacMode = c.sac;
    f.run.ReturnStatus = c.status;
    WriteHandoffRecord(f.run, "C:VORK.DEF");
    const std::string record =
        f.Read("VORK.DEF")
            .substr((kHandoffRecordNumber - 1) * kHandoffRecordSize, kHandoffRecordSize);
    const std::vector<std::string> fields = SplitAtCommas(Trim(record.substr(0, kHandoffTextSize)));
    ASSERT_EQ(fields.size(), static_cast<size_t>(kOutboundFields)) << c.path;
    EXPECT_EQ(fields[kProjectPath], c.path);
    EXPECT_EQ(fields[kProgramDrive], "A");
    EXPECT_EQ(fields[kDataDrive], "D");
    EXPECT_EQ(fields[kElementCount], std::to_string(c.element_count));
    EXPECT_EQ(fields[kStatus], c.status_text);
    EXPECT_EQ(record.substr(kHandoffTextSize), "xx") << "the two bytes kept as read";

    const auto back = ReadHandBackRecord(record);
    ASSERT_TRUE(back.has_value()) << c.path;
    EXPECT_EQ(back->project_path, c.path);
    EXPECT_EQ(back->element_count, c.element_count);
    EXPECT_EQ(back->status, c.status);
    EXPECT_EQ(back->sac, c.sac != 0);
  }
}

// The menu program's inbound record 51, read by the calculation: each drive at its field's
// letter, the program drive first.
TEST(HandoffRecordLayout, InboundDrivesStandWhereTheLayoutNamesThem) {
  using namespace handoff_record;
  struct Case {
    std::string text;
    const char* program_drive;
    const char* data_drive;
  };
  const Case cases[] = {
      {InboundHandoffText(), "C", "C"},
      {InboundText('A', 'D'), "A", "D"},
      {InboundText('Z', 'B'), "Z", "B"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.text.size(), static_cast<size_t>(kHandoffTextSize));
    const std::vector<std::string> fields = SplitAtCommas(Trim(c.text));
    ASSERT_EQ(fields.size(), static_cast<size_t>(kInboundFields)) << c.text;
    EXPECT_EQ(fields[kInboundProgramDrive].substr(kDriveLetter, 1), c.program_drive);
    EXPECT_EQ(fields[kInboundDataDrive].substr(kDriveLetter, 1), c.data_drive);
    EXPECT_FALSE(ReadHandBackRecord(c.text + "  ").has_value()) << "an inbound record is a start";

    RunFixture f;
    f.Write("VORK.DEF",
            std::string((kHandoffRecordNumber - 1) * kHandoffRecordSize, ' ') + c.text + "  ");
    ReadHandoffRecord(f.run);
    EXPECT_EQ(f.run.ProgramDrive, c.program_drive) << c.text;
    EXPECT_EQ(f.run.DataDrive, c.data_drive) << c.text;
  }
}

// The stand-in's network file, loaded by the calculation: every network value and device item
// where the layout names it, each row's values in the element table's columns.
TEST(NetworkFileLayout, EveryValueStandsWhereTheLayoutNamesIt) {
  using namespace network_file;
  Project project;
  project.name = "P1";
  CalculationRows rows;
  rows.element_count = 2;
  // A pipe from node 2 to supply 1, a pump from node 2 to node 3, each from both ends where
  // both ends have rows.
  rows.rows = {
      {11, 2, 1, 5.6f, 1.049f, 20, 60.5f, 4.33f, 0, 50, 0, 0, 0, 0, 6},
      {12, 2, 3, 0, 2.5f, 1, 60.5f, 4.33f, 0, 70.25f, 0, 0, 0, 0, PumpCode(1)},
      {12, 3, 2, 1, 2.5f, 1, 70.25f, 0, 0, 60.5f, 0, 0, 0, 0, PumpCode(1)},
  };
  rows.supply_nodes = {1, 7, 8};
  rows.design_pressure = 7;
  rows.default_k_factor = 5.6f;
  rows.calc_mode = 1;
  rows.design_node = 3;
  rows.design_k_factor = 8.1f;
  rows.allowable_imbalance = 0.25f;
  rows.inflow_estimate = 89.5f;
  rows.pump_data = {{PumpCode(1), 60, 0, 3000, -50, 0.5f, 0, 0, 9}};
  const std::string text = NetworkFileText(project, rows);

  // The network values' line follows the end marker's.
  const std::vector<std::string> lines = SplitLines(text);
  ASSERT_EQ(lines.size(), rows.rows.size() + 3);
  EXPECT_EQ(lines[rows.rows.size()], NumberText(kEndMarker));
  const std::vector<std::string> items = SplitAtCommas(lines[rows.rows.size() + 1]);
  ASSERT_EQ(items.size(), static_cast<size_t>(kNetworkValues));
  EXPECT_EQ(items[kProjectName], "\"P1\"");
  EXPECT_EQ(items[kCalcMode], "1");

  NetworkModel model;
  CreateElementTable(model, static_cast<int16_t>(rows.element_count));
  LoadNetwork(model, 0, text);
  const NetworkValues& v = model.Values;
  struct NamedValue {
    NetworkValue item;
    float loaded;
    float written;
  };
  const NamedValue kValues[] = {
      {kSupplyNode1, v.SupplyNode1, 1},
      {kDesignPressure, v.DesignPressure, 7},
      {kDefaultKFactor, v.DefaultKFactor, 5.6f},
      {kSupplyNode2, v.SupplyNode2, 7},
      {kSupplyNode3, v.SupplyNode3, 8},
      {kCalcMode, static_cast<float>(v.CalcMode), 1},
      {kDesignNode, v.DesignNode, 3},
      {kDesignKFactor, v.DesignKFactor, 8.1f},
      {kAverageImbalance, v.AverageImbalance, 0},
      {kAllowableImbalance, v.AllowableImbalance, 0.25f},
      {kInflowEstimate, v.InflowEstimate, 89.5f},
  };
  for (const NamedValue& named : kValues) {
    EXPECT_EQ(named.loaded, named.written) << "value " << named.item;
    EXPECT_EQ(std::strtof(items[static_cast<size_t>(named.item)].c_str(), nullptr), named.written)
        << "value " << named.item;
  }
  ASSERT_EQ(v.RowCount, static_cast<int16_t>(rows.rows.size()));
  for (int r = 1; r <= v.RowCount; ++r) {
    for (int c = 0; c < kElementColumns; ++c) {
      EXPECT_EQ(model.Elements.At(r, c),
                rows.rows[static_cast<size_t>(r - 1)][static_cast<size_t>(c)])
          << "row " << r << ", column " << c;
    }
  }
  ASSERT_EQ(v.PumpRowCount, 2);
  for (int item = 1; item <= kPumpItems; ++item) {
    EXPECT_EQ(model.Pumps[1][static_cast<size_t>(item)],
              rows.pump_data[0][static_cast<size_t>(item - 1)])
        << "pump item " << item;
  }
}

}  // namespace
}  // namespace vork::menu
