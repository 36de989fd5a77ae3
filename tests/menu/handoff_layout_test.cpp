// The hand-off formats both programs share, written by one side and read by the other: each
// named field stands where the shared layout names it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "common/number_text.h"
#include "driver/handoff_records.h"
#include "files/handoff_record.h"
#include "menu/common/text.h"
#include "menu/handoff/handoff_files.h"
#include "menu/handoff/project_file.h"
#include "network/load_network.h"
#include "network/network_file_layout.h"
#include "network/type_codes.h"
#include "results/pressure_estimates.h"
#include "results/project_file_layout.h"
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

// The stand-in's project file, rewritten by the calculation after a run and read back by the
// stand-in: the counts, each node record's estimate and the supply record's figures where the
// layout names them.
TEST(ProjectFileLayout, EveryFieldStandsWhereTheLayoutNamesIt) {
  using namespace project_file;
  Project project;
  project.name = "P1";
  project.title = "LAYOUT";
  for (const int number : {12, 1, 2, 5}) project.nodes.emplace_back().number = number;
  project.supplies.emplace_back().node = 1;
  ProjectFileState written;
  written.estimates = {{2, 40.0f}, {5, 33.33f}, {12, 7.0f}};
  written.supply_flow = 900;
  written.supply_pressure = 50;
  const std::string text = ProjectFileText(project, written);

  // Supply 1 is node 1 at elevation head 1.5 psi, delivering 1233.5 gpm at head 58 into node 2
  // (45.67 psi); node 12, the design node, stands at 7.25 psi; no row tells of node 5.
  NetworkModel net;
  net.Elements = ElementTable(4);
  const float kRows[][6] = {
      // own node, far node, own head, elevation head, far head, flow
      {2, 1, 47.67f, 2, 58, -1233.5f},
      {2, 12, 47.67f, 2, 20, 30},
      {12, 2, 20, 3, 47.67f, -30},
  };
  for (int r = 1; r <= 3; ++r) {
    const float* v = kRows[r - 1];
    net.Elements.At(r, col::kOwnNode) = v[0];
    net.Elements.At(r, col::kFarNode) = v[1];
    net.Elements.At(r, col::kOwnHead) = v[2];
    net.Elements.At(r, col::kElevation) = v[3];
    net.Elements.At(r, col::kFarHead) = v[4];
    net.Elements.At(r, col::kFlow) = v[5];
  }
  net.Values.RowCount = 3;
  net.Values.SupplyNode1 = 1;
  net.Values.DesignNode = 12;
  net.Values.DesignPressure = 7.25f;
  CalcParameters params;
  params.SupplyElevation1 = 1.5f;
  ResultsState results;
  const std::string rewritten = RewrittenProjectFile(net, params, results, text);
  ASSERT_EQ(SplitLines(rewritten).size(), SplitLines(text).size());

  const std::vector<std::string> lines = SplitLines(rewritten);
  const std::vector<std::string> header = SplitAtCommas(lines[0]);
  ASSERT_EQ(header.size(), static_cast<size_t>(kHeaderFields));
  EXPECT_EQ(header[kProjectName], "P1");
  EXPECT_EQ(header[kNodeRecordCount], "4");
  const int block = std::stoi(header[kTextBlockLines]);
  EXPECT_EQ(lines[1], "LAYOUT");
  // Node records in ascending node order: node 1 the supply's residual 56.5 psi, node 2 its own
  // 45.67, node 5 kept, node 12 the design pressure.
  const int kEstimates[][2] = {{1, 5650}, {2, 4567}, {5, 3333}, {12, 725}};
  for (size_t i = 0; i < std::size(kEstimates); ++i) {
    const std::vector<std::string> record = SplitAtCommas(lines[1 + block + i]);
    ASSERT_EQ(record.size(), static_cast<size_t>(kNodeRecordFields)) << "record " << i;
    EXPECT_EQ(std::stoi(record[kNode]), kEstimates[i][0]) << "record " << i;
    EXPECT_EQ(std::stoi(record[kPressureEstimate]), kEstimates[i][1]) << "record " << i;
  }
  const size_t supply_line =
      1 + block + std::size(kEstimates) + kLinesAfterNodeRecords + block + kLinesBeforeSupplyRecord;
  ASSERT_EQ(lines.size(), supply_line + 1 + kTrailerLines);
  const std::vector<std::string> supply = SplitAtCommas(lines[supply_line]);
  ASSERT_EQ(supply.size(), static_cast<size_t>(kSupplyRecordFields));
  EXPECT_EQ(std::stof(supply[kSupplyNode]), 1);
  EXPECT_EQ(std::stoi(supply[kSupplyFlow]), 1234);
  EXPECT_EQ(std::stoi(supply[kSupplyPressure]), 57);

  const ProjectFileState back = ReadProjectFile(rewritten, "P1.VRK");
  for (const auto& [node, hundredths] : kEstimates) {
    EXPECT_FLOAT_EQ(back.estimates.at(node), static_cast<float>(hundredths) / 100) << node;
  }
  EXPECT_EQ(back.supply_flow, 1234);
  EXPECT_EQ(back.supply_pressure, 57);
}

}  // namespace
}  // namespace vork::menu
