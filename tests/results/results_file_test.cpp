// The results file: a network whose every list is checked in full against a file worked out by
// hand, the model changes that stay after it, and the ways writing it can fail.
#include "results/results_file.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "driver/calculation.h"
#include "driver/handoff_records.h"
#include "driver/results_stage.h"
#include "network/load_network.h"
#include "network/type_codes.h"
#include "results/results_layout.h"
#include "support/failing_files.h"
#include "support/generated_networks.h"
#include "support/run_fixture.h"

namespace vork {
namespace {

using testing::EndingOf;
using testing::GeneratedNetwork;
using testing::ReadHostFile;
using testing::RunFixture;

using Columns = std::array<float, kElementColumns>;
constexpr float R = kReservedNode;

// Nine rows around supply 1 (reserved number 10000, alias 1): two pipes from node 2, a pump
// row, a still pipe, a far node 9 with no row of its own, a type code without a C-factor rule.
const Columns kDetailRows[] = {
    // c0 own far  K    d       L   c6       c7      c8 c9       c10     c11 c12      c13 c14
    {11, R, 2, 0, 2.067f, 50, 60, 0, 0, 55, 0, 0, 30, 0, 1},
    {12, 2, R, 0, 2.067f, 50, 55, 2, 0, 60, 0, 0, -30, 0, 1},
    {13, 2, 3, 1, 1.049f, 20, 55, 2, 5, 11.329f, 40.77f, 53, 14.816f, 0, 6},
    {14, 2, 4, 0, 0, 0, 55, 2, 7, 80, 0, 0, 10, 0, 90},
    {15, 3, 2, 0, 1.049f, 20, 11.329f, 4.329f, 0, 55, 0, 0, -14.816f, 0, 6},
    {16, 4, 2, 2.8f, 0, 0, 80, 3, 0, 55, 24.57f, 77, 10, 0, 90},
    {17, 4, 5, 0, 1, 10, 80, 3, 0, 70, 0, 0, 0, 0, 2},
    {18, 5, 4, 0, 1, 10, 70, 2.5f, 0, 80, 0, 0, 0, 0, 2},
    {19, 5, 9, 0, 1.5f, 30, 70, 2.5f, 0, 33, 0, 0, 0, 0, 12},
};

void FillRows(Run& run, const std::vector<Columns>& rows) {
  run.params.ElementCount = static_cast<int16_t>(rows.size() / 2 + 1);
  run.net.Elements = ElementTable(2 * run.params.ElementCount);
  for (size_t i = 0; i < rows.size(); ++i) {
    for (int c = 0; c < kElementColumns; ++c) {
      run.net.Elements.At(static_cast<int>(i + 1), c) = rows[i][static_cast<size_t>(c)];
    }
  }
  run.net.Values.RowCount = static_cast<int16_t>(rows.size());
}

// The calculation parameters of the detail network, as the hand-off file gives them.
void SetDetailParameters(CalcParameters& p) {
  p.ElementCount = 5;
  p.ProjectTitle = "TEST NETWORK";
  p.ProjectPath = "C:P1";
  p.TmpItem7 = 4;
  p.TmpItem8 = 2;
  p.DesignNodeElevation = 4.329f;
  p.SupplyElevation2 = 1.5f;
  p.ReservedNodeAlias = 1;
  p.DefaultCFactor = 120;
}

// What the iteration leaves besides the table: the design flow and the last largest imbalance.
void SetIterationResults(Run& run) {
  run.net.Values.DesignFlow = static_cast<float>(5.6f * std::sqrt(7.0));
  run.iter.MaximumImbalance = 0.01234f;
}

void SetDetailNetwork(Run& run) {
  FillRows(run, std::vector<Columns>(std::begin(kDetailRows), std::end(kDetailRows)));
  NetworkValues& v = run.net.Values;
  v.SupplyNode1 = R;
  v.SupplyNode2 = R;  // only supply 1 is compared with the reserved number
  v.SupplyNode3 = 0;
  v.DesignNode = 3;
  v.DesignPressure = 7;
  v.DesignKFactor = 5.6f;
  v.DefaultKFactor = 5.6f;
  v.CalcMode = 1;
  v.AllowableImbalance = 0.25f;
  v.AverageImbalance = 0.005f;
  SetDetailParameters(run.params);
  SetIterationResults(run);
}

std::string Fixture(const std::string& name) {
  return ReadHostFile(std::string(VORK_SOURCE_DIR) + "/tests/results/fixtures/" + name);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

TEST(ResultsFile, DetailNetworkMatchesTheWorkedFile) {
  RunFixture f;
  SetDetailNetwork(f.run);
  WriteResultsFile(f.run);
  const std::vector<std::string> got = Lines(f.Read("P1.OUT"));
  const std::vector<std::string> want = Lines(Fixture("detail_network.OUT"));
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << "line " << i + 1;
  EXPECT_EQ(f.Read("P1.OUT"), Fixture("detail_network.OUT"));
}

// The values of one line of the file, its items apart at the commas.
std::vector<float> LineValues(const std::string& line) {
  std::vector<float> values;
  size_t start = 0;
  for (size_t end = 0; end != std::string::npos; start = end + 1) {
    end = line.find(',', start);
    values.push_back(std::strtof(line.substr(start, end - start).c_str(), nullptr));
  }
  return values;
}

// Each line holds as many values as the layout says and each named value stands where the
// layout names it: the engineer's layer reads the file by these names alone.
TEST(ResultsFile, EveryValueStandsWhereTheLayoutNamesIt) {
  using namespace results_line;
  RunFixture f;
  SetDetailNetwork(f.run);
  WriteResultsFile(f.run);
  const std::vector<std::string> lines = Lines(f.Read("P1.OUT"));
  constexpr size_t kHeader = 1, kFirstNode = 2, kFirstDetail = kFirstNode + 9;
  constexpr size_t kFirstSprinkler = kFirstDetail + 9;
  ASSERT_GT(lines.size(), kFirstSprinkler);
  for (size_t i = kHeader; i < lines.size(); ++i) {
    const int count = i == kHeader          ? int{kHeaderValues}
                      : i < kFirstDetail    ? int{kNodeValues}
                      : i < kFirstSprinkler ? int{kDetailValues}
                                            : int{kSprinklerValues};
    EXPECT_EQ(LineValues(lines[i]).size(), static_cast<size_t>(count)) << "line " << i + 1;
  }
  struct NamedValue {
    size_t line;
    int position;
    float value;
  };
  const NamedValue kValues[] = {
      {kHeader, kRowCount, 9},
      {kHeader, kHeaderItem7, 5},
      {kHeader, kDesignNode, 3},
      {kHeader, kSupplyNode1, 1},  // the reserved number's alias
      {kHeader, kCalcMode, 1},
      {kHeader, kAllowableImbalance, 0.25f},
      {kHeader, kMaximumImbalance, 0.01234f},
      {kHeader, kAverageImbalance, 0.005f},
      {kHeader, kHeaderItem8, 2},
      {kHeader, kDesignPressure, 7},
      {kFirstNode + 2, kNodeOwn, 2},
      {kFirstNode + 2, kNodeFar, 3},
      {kFirstNode + 2, kNodeFlow, 14.816f},
      {kFirstDetail + 2, kOwnNode, 2},
      {kFirstDetail + 2, kElementNumber, 13},
      {kFirstDetail + 2, kDiameter, 1.049f},
      {kFirstDetail + 2, kFarNode, 3},
      {kFirstDetail + 2, kLength, 20},
      {kFirstDetail + 2, kCFactor, 140},  // type 6
      {kFirstDetail + 2, kOwnElevation, 4.62f},
      {kFirstDetail + 2, kFarElevation, 9.99999f},
      {kFirstDetail + 2, kFarFlow, 14.81621f},
      {kFirstDetail + 2, kFarPressure, 7},
      {kFirstDetail + 2, kVelocity, 5.500118f},
      {kFirstDetail + 2, kLoss, 1.12333f},
      {kFirstDetail + 3, kCFactor, -90},  // the pump: minus its code
      {kFirstDetail + 3, kElementNumber, 14},
      {kFirstDetail + 6, kFarNode, 5},
  };
  for (const NamedValue& v : kValues) {
    const std::vector<float> values = LineValues(lines[v.line]);
    ASSERT_LT(static_cast<size_t>(v.position), values.size()) << "line " << v.line + 1;
    EXPECT_FLOAT_EQ(values[static_cast<size_t>(v.position)], v.value)
        << "line " << v.line + 1 << ", value " << v.position;
  }
  // The design sprinkler's line: node, pressure, discharge, K-factor.
  bool design_line = false;
  for (size_t i = kFirstSprinkler; i < lines.size(); ++i) {
    const std::vector<float> s = LineValues(lines[i]);
    if (s[kSprinklerNode] != 3) continue;
    design_line = true;
    EXPECT_FLOAT_EQ(s[kSprinklerPressure], 7);
    EXPECT_FLOAT_EQ(s[kSprinklerKFactor], 5.6f);
    EXPECT_NEAR(s[kSprinklerDischarge], 5.6 * std::sqrt(7.0), 1e-4);
  }
  EXPECT_TRUE(design_line);
}

// The same network loaded from its network file and taken through every results stage: the
// results file and the updated project file are checked in full against worked files.
TEST(ResultsFile, LoadedNetworkThroughEveryResultsStageGivesTheWorkedFiles) {
  RunFixture f;
  SetDetailParameters(f.run.params);
  f.Write("VORK.CAL", Fixture("detail_network.CAL"));
  f.Write("P1.VRK", Fixture("detail_network.VRK"));
  CreateElementTable(f.run.net, f.run.params.ElementCount);
  ASSERT_EQ(EndingOf([&] { LoadNetworkFile(f.run, "C:VORK.CAL"); }).fault, 0);
  ASSERT_EQ(f.run.net.Values.RowCount, 9);
  SetIterationResults(f.run);
  CheckDemandNode(f.run);
  EXPECT_EQ(f.run.ReturnStatus, -3);
  ASSERT_EQ(EndingOf([&] { WriteResultsFile(f.run); }).fault, 0);
  ASSERT_EQ(EndingOf([&] { UpdatePressureEstimates(f.run); }).fault, 0);
  EXPECT_EQ(f.Read("P1.OUT"), Fixture("detail_network.OUT"));
  EXPECT_EQ(f.Read("P1.VRK"), Fixture("detail_network_updated.VRK"));
  EXPECT_EQ(f.keys.waits(), 0);
}

TEST(ResultsFile, ReservedNodeAndOutflowsStayChangedInTheModel) {
  RunFixture f;
  SetDetailNetwork(f.run);
  WriteResultsFile(f.run);
  const ElementTable& t = f.run.net.Elements;
  EXPECT_EQ(f.run.net.Values.SupplyNode1, 1.0f);
  EXPECT_EQ(f.run.net.Values.SupplyNode2, R);
  EXPECT_EQ(t.At(1, 1), 1.0f);
  EXPECT_EQ(t.At(2, 2), 1.0f);
  // Node 2's rows held outflows 0, 5 and 7 and 0: all take the first positive one.
  for (int row : {2, 3, 4}) EXPECT_EQ(t.At(row, 8), 5.0f) << row;
  for (int row : {1, 5, 6, 7, 8, 9}) EXPECT_EQ(t.At(row, 8), 0.0f) << row;
}

// A one-pipe network with sprinkler nodes 2 and 4, to place the design line by node number.
std::vector<std::string> SprinklerList(int16_t calc_mode, float design_node) {
  RunFixture f;
  FillRows(f.run, {Columns{0, 2, 4, 5.6f, 1, 10, 50, 0, 0, 40, 39.6f, 50, 20, 0, 3},
                   Columns{0, 4, 2, 1, 1, 10, 40, 0, 0, 50, 35.4f, 40, -20, 0, 3}});
  NetworkValues& v = f.run.net.Values;
  v.CalcMode = calc_mode;
  v.DesignNode = design_node;
  v.DesignPressure = 7;
  v.DesignFlow = 14.8f;
  v.DesignKFactor = 5.6f;
  v.DefaultKFactor = 8;
  f.run.params.ProjectPath = "P2";
  WriteResultsFile(f.run);
  std::vector<std::string> lines = Lines(f.Read("P2.OUT"));
  return std::vector<std::string>(lines.begin() + 2 + 2 * 2, lines.end());
}

TEST(ResultsFile, DesignLineStandsBeforeTheFirstHigherSprinklerNode) {
  const std::string node2 = " 2 , 50 , 39.6 , 5.6 ";
  const std::string node4 = " 4 , 40 , 35.4 , 8 ";  // K-factor 1 written as the default
  struct Case {
    const char* what;
    int16_t calc_mode;
    float design_node;
    std::vector<std::string> list;
  };
  const Case cases[] = {
      {"below every sprinkler node", 1, 1, {" 1 , 7 , 14.8 , 5.6 ", node2, node4}},
      {"between them", 1, 3, {node2, " 3 , 7 , 14.8 , 5.6 ", node4}},
      {"above every sprinkler node", 1, 9, {node2, node4, " 9 , 7 , 14.8 , 5.6 "}},
      {"plain calculation", 2, 3, {node2, node4}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SprinklerList(c.calc_mode, c.design_node), c.list) << c.what;
}

TEST(ResultsFile, CalcModeOneWithoutSprinklersListsTheDesignLineAlone) {
  RunFixture f;
  FillRows(f.run, {Columns{0, 2, 4, 0, 1, 10, 50, 0, 0, 40, 0, 50, 20, 0, 3}});
  f.run.net.Values.CalcMode = 1;
  f.run.net.Values.DesignNode = 4;
  f.run.net.Values.DesignPressure = 7;
  f.run.params.ProjectPath = "P3";
  WriteResultsFile(f.run);
  const std::vector<std::string> lines = Lines(f.Read("P3.OUT"));
  ASSERT_EQ(lines.size(), 2u + 1 + 1 + 1);
  EXPECT_EQ(lines.back(), " 4 , 7 , 0 , 0 ");
}

TEST(ResultsFile, VelocityDividesByTheBoreSquaredInFullPrecision) {
  // 0.4085 x 35.903 / 2.469^2: the bore squared rounded to single precision first would give
  // 2.405916; in full precision it is 2.405917. Only the velocity pressure rounds it.
  RunFixture f;
  FillRows(f.run, {Columns{0, 2, 4, 0, 2.469f, 10, 50, 0, 0, 40, 0, 0, 35.903f, 0, 3}});
  f.run.params.ProjectPath = "P4";
  WriteResultsFile(f.run);
  const std::vector<std::string> lines = Lines(f.Read("P4.OUT"));
  ASSERT_GE(lines.size(), 4u);
  EXPECT_NE(lines[3].find(", 2.405917 ,"), std::string::npos) << lines[3];
}

TEST(ResultsFile, FaultsEndTheStageWithTheirNumbers) {
  struct Case {
    const char* what;
    float diameter;
    int16_t c_factor;
    std::string project_path;
    int16_t fault;
  };
  const Case cases[] = {
      {"zero diameter", 0, 120, "P1", kFaultDivisionByZero},
      {"C-factor 0", 1.5f, 0, "P1", kFaultDivisionByZero},
      {"missing folder", 1.5f, 120, "NOWHERE\\P1", kFaultPathNotFound},
      {"folder that is a plain file", 1.5f, 120, "PLAIN\\P1", kFaultPathNotFound},
  };
  for (const Case& c : cases) {
    RunFixture f;
    f.Write("PLAIN", "x");
    f.Write("P1.VRK", "project");
    FillRows(f.run, {Columns{0, 2, 4, 0, c.diameter, 10, 50, 0, 0, 40, 0, 50, 20, 0, 1}});
    f.run.params.DefaultCFactor = c.c_factor;
    f.run.params.ProjectPath = c.project_path;
    EXPECT_EQ(EndingOf([&] { WriteResultsFile(f.run); }).fault, c.fault) << c.what;
    // Nothing with an inf in it: the faulty row's line is never written.
    if (f.Exists("P1.OUT")) {
      EXPECT_EQ(Lines(f.Read("P1.OUT")).size(), 3u) << c.what;
    }
    EXPECT_EQ(f.Read("P1.VRK"), "project") << c.what;
  }
}

// Every write the results file gets, each as it came, on a disk that may fill at the n-th.
class WriteLog final : public TextSink {
 public:
  explicit WriteLog(int full_at_write) : full_at_write_(full_at_write) {}
  void Write(std::string_view bytes) override {
    ++attempts;
    if (full_at_write_ > 0 && attempts >= full_at_write_) RaiseFault(kFaultDiskFull);
    writes.emplace_back(bytes);
  }
  std::vector<std::string> writes;
  int attempts = 0;  // the failed writes too

 private:
  int full_at_write_;  // 0: never
};

// A calculated network, changed after the calculation so that writing its results meets what a
// piece of the lines must carry over or end on.
using ResultsChange = void (*)(NetworkModel& net);

// Every third row from the second a type code without a C-factor rule: its line takes the
// C-factor of the row before, which may stand in the piece before.
void CodesWithoutARule(NetworkModel& net) {
  for (int row = 2; row <= net.Values.RowCount; row += 3) {
    if (!IsDeviceCode(net.Elements.At(row, col::kTypeCode))) {
      net.Elements.At(row, col::kTypeCode) = 12;
    }
  }
}

// A pipe row past the middle with no bore: its detail line divides by zero.
void BorelessPipeHalfWay(NetworkModel& net) {
  for (int row = net.Values.RowCount / 2 + 5; row <= net.Values.RowCount; ++row) {
    if (!IsDeviceCode(net.Elements.At(row, col::kTypeCode))) {
      net.Elements.At(row, col::kDiameter) = 0;
      return;
    }
  }
}

// A row past the middle whose pressure (head less elevation) is beyond the reals: its node
// line overflows.
void PressureOverflowHalfWay(NetworkModel& net) {
  const int row = net.Values.RowCount / 2 + 3;
  net.Elements.At(row, col::kOwnHead) = 3e38f;
  net.Elements.At(row, col::kElevation) = -3e38f;
}

struct WrittenResults {
  testing::Ending ending;
  std::vector<std::string> writes;
  int write_attempts = 0;
  ResultsState results;
  std::vector<uint32_t> table;  // every cell of the element table afterwards, as bits
};

WrittenResults WriteInPieces(const Run& calculated, int piece_rows, int full_at_write) {
  NetworkModel net = calculated.net;
  ResultsState results = calculated.results;
  results.SharedPieceRows = piece_rows;
  WriteLog log(full_at_write);
  WrittenResults written;
  written.ending = EndingOf([&] {
    WriteResults(log, net, calculated.params, calculated.iter.MaximumImbalance, results);
  });
  written.writes = log.writes;
  written.write_attempts = log.attempts;
  written.results = results;
  for (int row = 1; row <= net.Values.RowCount; ++row) {
    for (int column = 0; column < kElementColumns; ++column) {
      written.table.push_back(std::bit_cast<uint32_t>(net.Elements.At(row, column)));
    }
  }
  return written;
}

struct PiecesCase {
  const char* what;
  netgen::Options network;
  ResultsChange change;
  int16_t fault;          // 0: the file is written whole
  int full_at_write = 0;  // 0: the disk never fills
};

using netgen::Layout;
const PiecesCase kPiecesCases[] = {
    {"a small tree", {.layout = Layout::kTree, .nodes = 60}, nullptr, 0},
    {"a grid with pumps and meters",
     {.layout = Layout::kGrid, .nodes = 700, .pumps = 2, .meters = 2},
     nullptr,
     0},
    {"a design-node loop",
     {.layout = Layout::kLoop, .nodes = 700, .design_node_mode = true},
     nullptr,
     0},
    {"codes without a C-factor rule",
     {.layout = Layout::kTree, .nodes = 700, .pumps = 1, .meters = 1},
     CodesWithoutARule,
     0},
    {"a boreless pipe half-way",
     {.layout = Layout::kGrid, .nodes = 700},
     BorelessPipeHalfWay,
     kFaultDivisionByZero},
    {"a pressure overflow half-way",
     {.layout = Layout::kTree, .nodes = 700},
     PressureOverflowHalfWay,
     kFaultOverflow},
    {"a disk that fills in the node list",
     {.layout = Layout::kGrid, .nodes = 700},
     nullptr,
     kFaultDiskFull,
     2},
    {"a disk that fills in the detail list",
     {.layout = Layout::kTree, .nodes = 700},
     nullptr,
     kFaultDiskFull,
     4},
};

// The lines made in pieces on the helper threads reach the file as the lines made in turn on one
// thread: the same bytes in the same writes, the same fault after the same lines (a full disk
// among them), and the same model and C-factor memory left behind.
TEST(ResultsFile, LinesMadeInPiecesAreWrittenAsLinesMadeInTurn) {
  for (const PiecesCase& c : kPiecesCases) {
    const GeneratedNetwork network(c.network);
    RunFixture f;
    network.Load(f.run);
    ASSERT_TRUE(EndingOf([&] { CalculateHeads(f.run); }).returned) << c.what;
    if (c.change != nullptr) c.change(f.run.net);
    const WrittenResults alone = WriteInPieces(f.run, 0, c.full_at_write);
    EXPECT_EQ(alone.ending.fault, c.fault) << c.what;
    EXPECT_EQ(alone.ending.returned, c.fault == 0) << c.what;
    const int rows = f.run.net.Values.RowCount;
    for (const int piece_rows : {1, 97, 1024, rows - 1}) {
      const std::string what = std::string(c.what) + ", pieces of " + std::to_string(piece_rows);
      const WrittenResults pieces = WriteInPieces(f.run, piece_rows, c.full_at_write);
      EXPECT_EQ(pieces.ending.fault, alone.ending.fault) << what;
      EXPECT_TRUE(pieces.writes == alone.writes) << what;
      EXPECT_EQ(pieces.write_attempts, alone.write_attempts) << what;
      EXPECT_EQ(pieces.results.LastCFactor, alone.results.LastCFactor) << what;
      EXPECT_TRUE(pieces.table == alone.table) << what;
    }
  }
}

// A disk that fills at the first write: the stage ends on the full disk, with no other fault.
TEST(ResultsFile, ADiskFullAtTheFirstWriteEndsTheStage) {
  RunFixture f;
  testing::FailingFiles files;
  files.DiskFullAtWrite(1);
  SetDetailNetwork(f.run);
  EXPECT_EQ(EndingOf([&] { WriteResultsFile(f.run); }).fault, kFaultDiskFull);
  EXPECT_EQ(files.writes(), 1);
}

TEST(ResultsFile, AFullDiskEndsTheStage) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  RunFixture f;
  std::filesystem::create_symlink("/dev/full", f.Path("P1.OUT"));
  SetDetailNetwork(f.run);
  EXPECT_EQ(EndingOf([&] { WriteResultsFile(f.run); }).fault, kFaultDiskFull);
}

// The folder's mode holds for the superuser too (the tests run as root in CI).
TEST(ResultsFile, AReadOnlyFolderEndsTheStage) {
  RunFixture f;
  testing::FailingFiles files;
  const auto folder = f.Path("LOCKED");
  std::filesystem::create_directory(folder);
  std::filesystem::permissions(
      folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  SetDetailNetwork(f.run);
  f.run.params.ProjectPath = "LOCKED\\P1";
  EXPECT_EQ(EndingOf([&] { WriteResultsFile(f.run); }).fault, kFaultPermissionDenied);
}

}  // namespace
}  // namespace vork
