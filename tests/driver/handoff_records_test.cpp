// Record 51 in both directions and the colour table.
#include "driver/handoff_records.h"

#include <gtest/gtest.h>

#include "support/run_fixture.h"

namespace vork {
namespace {

using testing::RunFixture;

TEST(HandoffRecord, InboundTextGivesTheTwoDrives) {
  struct Case {
    std::string text;
    const char* program_drive;
    const char* data_drive;
  };
  const Case cases[] = {
      {"\"C\",\"D\"", "C", "D"},
      {" C, D", "C", "D"},
      {"AC,BD,EF", "C", "D"},       // only the first comma splits
      {"C,D", "", ""},              // each part too short for a second character
      {",XY", "", "Y"},
      {"\"C:\",\"C:\"", "C", "C"},
  };
  for (const auto& c : cases) {
    RunFixture f;
    std::string def(50 * 30, ' ');
    def += c.text;
    def.resize(1530, ' ');
    f.Write("VORK.DEF", def);
    ReadHandoffRecord(f.run);
    EXPECT_EQ(f.run.ProgramDrive, c.program_drive) << c.text;
    EXPECT_EQ(f.run.DataDrive, c.data_drive) << c.text;
  }
}

TEST(HandoffRecord, OutboundTextIsCutOrPaddedTo28Characters) {
  struct Case {
    const char* path;
    int16_t status;
    int16_t sac;
    const char* text;
  };
  const Case cases[] = {
      {"C:\\JOBS\\P1", 0, 1, "C:\\JOBS\\P1,C,D,25, 0SAC"},
      {"C:\\JOBS\\P1", 7, 0, "C:\\JOBS\\P1,C,D,25, 7"},
      {"C:\\JOBS\\P1", -12, 1, "C:\\JOBS\\P1,C,D,25,-12SAC"},
      // A 20-character path fills all 28 characters up to the comma before the status.
      {"C:\\JOBS\\ABCDEFGHIJKL", -12, 0, "C:\\JOBS\\ABCDEFGHIJKL,C,D,25,"},
  };
  for (const auto& c : cases) {
    RunFixture f;
    f.run.ProgramDrive = "C";
    f.run.DataDrive = "D";
    f.run.params.ElementCount = 25;
    f.run.params.ProjectPath = c.path;
    f.run.params.SacMode = c.sac;
    f.run.ReturnStatus = c.status;
    std::string padded = c.text;
    padded.resize(28, ' ');
    EXPECT_EQ(OutboundHandoffText(f.run), padded) << c.path << " " << c.status;
  }
}

TEST(ColourTable, AttributeBytesSplitIntoForegroundAndBackground) {
  RunFixture f;
  f.run.params.BaseColourCode = "\x1e";
  f.run.params.ColourCodes = std::string("\x4f\x07\xf0\x00", 4);
  BuildColourTable(f.run);
  const ColourPair expected[] = {{14, 1}, {15, 4}, {7, 0}, {0, 15}, {0, 0}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(f.run.console.Colours[i].foreground, expected[i].foreground) << i;
    EXPECT_EQ(f.run.console.Colours[i].background, expected[i].background) << i;
  }
}

}  // namespace
}  // namespace vork
