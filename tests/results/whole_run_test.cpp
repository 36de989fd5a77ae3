// Whole runs on hand-off files: a looped plain calculation and a design-node calculation, each
// loaded, solved, checked and written by the program, whose results file and updated project
// file are compared in full with files worked out apart from it (worked_whole_runs.py).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "driver/program.h"
#include "support/run_fixture.h"

namespace vork {
namespace {

using testing::ReadHostFile;
using testing::RunFixture;

std::string Fixture(const std::string& name) {
  return ReadHostFile(std::string(VORK_SOURCE_DIR) + "/tests/results/fixtures/" + name);
}

// The lines of a file whose every line ends with CR LF; a stray CR or LF, or text after the last
// line end, fails the test that reads it.
std::vector<std::string> CrLfLines(const std::string& text, const std::string& what) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(lines.back().find_first_of("\r\n"), std::string::npos)
        << what << " line " << lines.size() << " holds a stray line-end character";
  }
  EXPECT_EQ(start, text.size()) << what << " does not end with CR LF";
  return lines;
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1) {
    fields.push_back(line.substr(start, comma - start));
  }
  fields.push_back(line.substr(start));
  return fields;
}

// A number written as an item: its sign character, then digits with at most one point ("12.5",
// ".05", "1200") or the exponent form ("1.234568E+07"), then one blank.
bool IsNumberItem(const std::string& field) {
  if (field.size() < 3 || (field[0] != ' ' && field[0] != '-') || field.back() != ' ') {
    return false;
  }
  const std::string body = field.substr(1, field.size() - 2);
  const auto digits = [](const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
  };
  const size_t e = body.find('E');
  if (e != std::string::npos) {
    const std::string mantissa = body.substr(0, e), exponent = body.substr(e + 1);
    const bool one_digit_first =
        mantissa.size() == 1 || (mantissa.size() > 2 && mantissa[1] == '.');
    return digits(mantissa.substr(0, 1)) && one_digit_first &&
           (mantissa.size() == 1 || digits(mantissa.substr(2))) && exponent.size() >= 3 &&
           (exponent[0] == '+' || exponent[0] == '-') && digits(exponent.substr(1));
  }
  const size_t point = body.find('.');
  if (point == std::string::npos) return digits(body);
  return (point == 0 || digits(body.substr(0, point))) && digits(body.substr(point + 1));
}

// How a field of a worked file is compared with the program's.
enum class Kind {
  kExact,      // node numbers, K-factors, elevations, diameters, lengths, C-factors, counts
  kPressure,   // a solved head or pressure, psi
  kFlow,       // a solved flow, gpm
  kFlowPower,  // a power of a row's solved flow: velocity, friction loss, velocity pressure
  kCorrection  // the last iteration's corrections: between 0 and the allowable imbalance
};

// Tolerances. The iteration stops when no head correction exceeds the allowable imbalance
// A (0.0001 psi in both networks); the last correction is applied, so a head is within about A
// of the solution, and the flows, taken in the element pass before that correction, come from
// heads within about 2A. Single precision adds some 1E-05 psi at 70 psi. So heads and pressures
// are held to kHeads = 3A. A flow moves with the heads of both its ends by at most the pipe's
// dQ/dP, so flows are held to 2 kHeads times the largest dQ/dP of the network at the worked
// solution (the script prints it). A quantity that goes as Q^n (velocity n = 1, friction loss
// n = 1.85, velocity pressure n = 2) may move by n times the flow's relative tolerance.
constexpr double kAllowable = 0.0001;
constexpr double kHeads = 3 * kAllowable;

struct Tolerance {
  double flow;          // gpm
  double row_flow = 0;  // |Q| of the detail line, for the powers of the flow
  double Of(Kind kind, double want, double exponent) const {
    const double rounding = 1e-6 * std::fabs(want);  // single precision of the written value
    switch (kind) {
      case Kind::kPressure:
        return kHeads + rounding;
      case Kind::kFlow:
        return flow + rounding;
      case Kind::kFlowPower:
        return row_flow == 0 ? rounding : exponent * std::fabs(want) * flow / row_flow + rounding;
      default:
        return 0;
    }
  }
};

// The worked results file: which field of which line holds what.
struct LineShape {
  std::vector<Kind> kinds;
  std::vector<double> exponents;  // for kFlowPower fields
};

const LineShape kHeader{{Kind::kExact, Kind::kExact, Kind::kExact, Kind::kExact, Kind::kExact,
                         Kind::kExact, Kind::kExact, Kind::kExact, Kind::kCorrection,
                         Kind::kCorrection, Kind::kExact, Kind::kExact, Kind::kExact},
                        {}};
const LineShape kNodeLine{
    {Kind::kExact, Kind::kExact, Kind::kFlow, Kind::kFlow, Kind::kFlow, Kind::kPressure}, {}};
const LineShape kDetailLine{
    {Kind::kExact, Kind::kExact, Kind::kExact,     Kind::kFlow,      Kind::kPressure,  // this end
     Kind::kExact, Kind::kExact, Kind::kFlow,      Kind::kFlowPower, Kind::kExact,     // element
     Kind::kExact, Kind::kExact, Kind::kExact,     Kind::kFlow,      Kind::kPressure,  // far end
     Kind::kExact, Kind::kExact, Kind::kFlowPower, Kind::kFlowPower, Kind::kFlowPower},
    {0, 0, 0, 0, 0, 0, 0, 0, 1.85, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1.85, 2}};
const LineShape kSprinklerLine{{Kind::kExact, Kind::kPressure, Kind::kFlow, Kind::kExact}, {}};

// Compares one line field by field; `worst` collects the largest difference met per kind.
void ExpectLineLike(const std::string& got, const std::string& want, const LineShape& shape,
                    Tolerance tolerance, const std::string& where, double worst[]) {
  const std::vector<std::string> g = Fields(got), w = Fields(want);
  ASSERT_EQ(w.size(), shape.kinds.size()) << "worked " << where;
  ASSERT_EQ(g.size(), w.size()) << where << ": " << got;
  if (shape.kinds.size() == kDetailLine.kinds.size())
    tolerance.row_flow = std::fabs(std::stod(w[7]));
  for (size_t i = 0; i < w.size(); ++i) {
    const std::string field = where + " field " + std::to_string(i + 1);
    ASSERT_TRUE(IsNumberItem(g[i])) << field << ": '" << g[i] << "'";
    const Kind kind = shape.kinds[i];
    if (kind == Kind::kExact) {
      EXPECT_EQ(g[i], w[i]) << field;
      continue;
    }
    const double value = std::stod(g[i]);
    if (kind == Kind::kCorrection) {
      EXPECT_GE(value, 0) << field;
      EXPECT_LE(value, kAllowable) << field;
      continue;
    }
    const double expected = std::stod(w[i]);
    const double exponent = shape.exponents.empty() ? 0 : shape.exponents[i];
    const double difference = std::fabs(value - expected);
    EXPECT_LE(difference, tolerance.Of(kind, expected, exponent))
        << field << ": program" << g[i] << ", worked" << w[i];
    double& w_kind = worst[static_cast<int>(kind)];
    w_kind = std::max(w_kind, difference);
  }
}

// The results file against the worked one: the header's first value gives the lengths of the
// node list and the element-detail list, the rest is the sprinkler list.
void ExpectResultsFileLike(const std::string& got_text, const std::string& want_text,
                           const Tolerance& tolerance, double worst[]) {
  const std::vector<std::string> got = CrLfLines(got_text, "results file");
  const std::vector<std::string> want = CrLfLines(want_text, "worked results file");
  ASSERT_EQ(got.size(), want.size()) << "lines in the results file";
  ASSERT_GE(want.size(), 2u);
  EXPECT_EQ(got[0], want[0]) << "title";
  const size_t rows = static_cast<size_t>(std::stoi(Fields(want[1])[0]));
  ASSERT_GE(want.size(), 2 + 2 * rows);
  for (size_t i = 1; i < want.size(); ++i) {
    const LineShape& shape = i == 1             ? kHeader
                             : i < 2 + rows     ? kNodeLine
                             : i < 2 + 2 * rows ? kDetailLine
                                                : kSprinklerLine;
    ExpectLineLike(got[i], want[i], shape, tolerance, "results line " + std::to_string(i + 1),
                   worst);
  }
}

// The updated project file against the worked one: every line copied exactly, the node records'
// pressure estimates (hundredths of psi) within one hundredth, as kHeads is well under one, and
// the supply record's rounded flow and pressure within 1.
void ExpectProjectFileLike(const std::string& got_text, const std::string& want_text) {
  const std::vector<std::string> got = CrLfLines(got_text, "project file");
  const std::vector<std::string> want = CrLfLines(want_text, "worked project file");
  ASSERT_EQ(got.size(), want.size()) << "lines in the project file";
  const std::vector<std::string> header = Fields(want[0]);
  const size_t records = std::stoul(header[2]), block = std::stoul(header[3]);
  const size_t supply = 1 + block + records + 1 + block + 2;
  for (size_t i = 0; i < want.size(); ++i) {
    const std::string where = "project file line " + std::to_string(i + 1);
    const bool node_record = i > block && i <= block + records;
    if (!node_record && i != supply) {
      EXPECT_EQ(got[i], want[i]) << where;
      continue;
    }
    const std::vector<std::string> g = Fields(got[i]), w = Fields(want[i]);
    ASSERT_EQ(g.size(), w.size()) << where << ": " << got[i];
    for (size_t k = 0; k < w.size(); ++k) {
      ASSERT_TRUE(IsNumberItem(g[k])) << where << " field " << k + 1 << ": '" << g[k] << "'";
      const bool solved = node_record ? k == 4 : k >= 4;
      if (solved) {
        EXPECT_LE(std::abs(std::stoi(g[k]) - std::stoi(w[k])), 1) << where << " field " << k + 1;
      } else {
        EXPECT_EQ(g[k], w[k]) << where << " field " << k + 1;
      }
    }
  }
}

struct WholeRun {
  const char* fixture;   // whole_NAME.CAL, .TMP, .VRK and the worked .OUT and _updated.VRK
  const char* project;   // the project path's name
  double largest_slope;  // largest dQ/dP of a pipe at the worked solution, gpm per psi
  int16_t return_status;
  const char* record51;
};

const WholeRun kWholeRuns[] = {
    // Supply 1 at 70 psi feeding a loop of four sprinkler nodes, one K-factor the default, a
    // hose stream at node 2, pipes of C-factor types 1, 2, 3, 5 and 6.
    {"loop", "LOOP", 99.6, 0, "C:LOOP,C,C,6, 0"},
    // Design node 5 (7 psi, K 5.6) fed round a loop from a supply whose pressure is solved for;
    // the demand-node check confirms it.
    {"design", "DESIGN", 31.3, -5, "C:DESIGN,C,C,5,-5"},
};

TEST(WholeRun, ResultsAndProjectFileMatchTheIndependentSolution) {
  for (const WholeRun& c : kWholeRuns) {
    SCOPED_TRACE(c.fixture);
    RunFixture f;
    f.InstallMenuProgram();
    const std::string name = std::string("whole_") + c.fixture;
    std::string def(50 * 30, 'r');
    def += std::string("\"C:\",\"C:\"").append(19, ' ') + "\x01\x02";
    f.Write("VORK.DEF", def);
    f.Write("VORK.TMP", Fixture(name + ".TMP"));
    f.Write("VORK.CAL", Fixture(name + ".CAL"));
    f.Write(std::string(c.project) + ".VRK", Fixture(name + ".VRK"));

    const ProgramOutcome outcome = RunProgram(f.run);
    ASSERT_EQ(outcome.exit_status, 0) << f.screen.Text(24);
    ASSERT_FALSE(outcome.program.empty()) << f.screen.Text(24);
    EXPECT_EQ(f.run.ReturnStatus, c.return_status);
    EXPECT_EQ(
        f.Read("VORK.DEF").substr(1500, 30),
        std::string(c.record51).append(28 - std::string(c.record51).size(), ' ') + "\x01\x02");
    EXPECT_EQ(f.keys.waits(), 0) << "no prompt and no warning was expected";
    EXPECT_GT(f.run.iter.IterationNumber, 1);

    double worst[5] = {};
    ExpectResultsFileLike(f.Read(std::string(c.project) + ".OUT"), Fixture(name + ".OUT"),
                          Tolerance{2 * kHeads * c.largest_slope}, worst);
    ExpectProjectFileLike(f.Read(std::string(c.project) + ".VRK"), Fixture(name + "_updated.VRK"));
    RecordProperty(std::string(c.fixture) + "_largest_pressure_difference",
                   std::to_string(worst[static_cast<int>(Kind::kPressure)]));
    RecordProperty(std::string(c.fixture) + "_largest_flow_difference",
                   std::to_string(worst[static_cast<int>(Kind::kFlow)]));
  }
}

}  // namespace
}  // namespace vork
