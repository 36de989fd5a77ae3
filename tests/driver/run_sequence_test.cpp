// The run sequence on real hand-off files in a temporary folder: what each way of ending leaves
// behind, record 51 byte for byte.
#include <gtest/gtest.h>

#include <utility>

#include "driver/program.h"
#include "support/run_fixture.h"

namespace vork {
namespace {

using testing::RunFixture;

const std::string kRecordText = std::string("\"C:\",\"C:\"").append(19, ' ');

class RunSequenceTest : public ::testing::Test {
 protected:
  RunSequenceTest() {
    f.InstallMenuProgram();
    // Record 51 with two marker bytes behind its text, followed by one more record.
    std::string def(50 * 30, 'r');
    def += kRecordText + "\x01\x02" + std::string(30, 's');
    f.Write("VORK.DEF", def);
    f.Write("VORK.TMP", Parameters(0, "\x1f"));
    // One pipe from supply 1 to node 2; no solving is needed to reach the hand-back.
    f
        .Write("VORK.CAL",
               "0,2,1,5.6,1.049,100,40,0,0,60,0,0,0,0,3\r\n999\r\n1,0,5.6,0,0,\"X\",0,0,0,0,0,"
               "0\r\n");  // The project file that a converged run updates.
    f.Write("P1.VRK",
            "P1,ONE PIPE,2,1,END\r\nTEXT BLOCK 1\r\n 1 , 0 , 0 , 0 , 6000 , 0 , 0 \r\n"
            " 2 , 0 , 0 , 0 , 4000 , 0 , 0 \r\nMIDDLE LINE\r\nTEXT BLOCK 2\r\nLINE A\r\n"
            "LINE B\r\n 60 , 0 , 0 , 0 , 0 , 0 \r\nT1\r\nT2\r\nT3\r\nT4\r\nT5\r\nT6\r\n");
  }

  static std::string Parameters(int sac_mode, const std::string& base_colour) {
    return std::to_string(sac_mode) + ",\"?O^/\",\"" + base_colour +
           "\",\"TITLE\",\"P1\",1,0,0,0,0,0,0,0,0,0,0,120\r\n";
  }
  std::string Record51() const { return f.Read("VORK.DEF").substr(1500, 30); }
  ProgramOutcome Run() { return RunProgram(f.run); }

  RunFixture f;
};

TEST_F(RunSequenceTest, MissingFilesStopWithTheirNameAndTouchNothingElse) {
  std::filesystem::remove(f.Path("VORK.TMP"));
  const std::string def_before = f.Read("VORK.DEF");
  const ProgramOutcome outcome = Run();
  EXPECT_EQ(outcome.exit_status, kExitMissingFile);
  EXPECT_TRUE(outcome.program.empty());
  ASSERT_EQ(f.screen.lines().size(), 2u);
  EXPECT_EQ(f.screen.lines()[0], "");
  EXPECT_EQ(f.screen.lines()[1], "MISSING FILE 'C:VORK.TMP'");
  EXPECT_EQ(f.Read("VORK.DEF"), def_before);
  EXPECT_TRUE(f.Exists("VORK.CAL"));
}

TEST_F(RunSequenceTest, MissingNetworkFileIsFoundAfterTheParametersAreGone) {
  std::filesystem::remove(f.Path("VORK.CAL"));
  EXPECT_EQ(Run().exit_status, kExitMissingFile);
  EXPECT_EQ(f.screen.lines().back(), "MISSING FILE 'C:VORK.CAL'");
  EXPECT_FALSE(f.Exists("VORK.TMP"));
}

TEST_F(RunSequenceTest, MissingHandoffFileIsNamedPlain) {
  std::filesystem::remove(f.Path("VORK.DEF"));
  EXPECT_EQ(Run().exit_status, kExitMissingFile);
  EXPECT_EQ(f.screen.lines().back(), "MISSING FILE 'VORK.DEF'");
}

struct BadInputCase {
  const char* what;
  std::string record_text;
  std::string parameters;
  int16_t fault;
};

TEST_F(RunSequenceTest, BadHandoffInputEndsInTheErrorTrapWithRecord51AsItWas) {
  const BadInputCase cases[] = {
      {"record 51 without a comma", std::string("C: D:").append(23, ' '), Parameters(0, "\x1f"), 5},
      {"VORK.TMP ending early", kRecordText, "0,\"?O^/\",\"\x1f\",\"T\",\"P1\",1,0,0\r\n", 62},
      {"empty BaseColourCode", kRecordText, Parameters(0, ""), 5},
      {"short ColourCodes", kRecordText,
       "0,\"?O\",\"\x1f\",\"T\",\"P1\",1,0,0,0,0,0,0,0,0,0,0,1\r\n", 5},
  };
  for (const auto& c : cases) {
    RunFixture g;
    g.InstallMenuProgram();
    std::string def(50 * 30, 'r');
    def += c.record_text + "\x01\x02";
    g.Write("VORK.DEF", def);
    g.Write("VORK.TMP", c.parameters);
    g.Write("VORK.CAL", "999\r\n1,0,5.6,0,0,\"X\",0,0,0,0,0,0\r\n");
    const ProgramOutcome outcome = RunProgram(g.run);
    EXPECT_EQ(outcome.exit_status, kExitErrorTrap) << c.what;
    ASSERT_EQ(g.screen.lines().size(), 2u) << c.what;
    EXPECT_EQ(g.screen.lines()[1], "VORK9:  ERROR  " + std::to_string(c.fault) + " ") << c.what;
    EXPECT_EQ(g.Read("VORK.DEF"), def) << c.what;
    EXPECT_TRUE(g.Exists("VORK.CAL")) << c.what;
  }
}

TEST_F(RunSequenceTest, HandBackRewritesRecord51AndKeepsItsLastTwoBytes) {
  const ProgramOutcome outcome = Run();
  EXPECT_EQ(outcome.exit_status, 0);
  EXPECT_EQ(outcome.program, f.Path("VORK.EXE").string());
  EXPECT_EQ(Record51(), std::string("P1,C,C,1, 0").append(17, ' ') + "\x01\x02");
  // Nothing else of the hand-off file changes.
  const std::string def = f.Read("VORK.DEF");
  EXPECT_EQ(def.substr(0, 1500), std::string(1500, 'r'));
  EXPECT_EQ(def.substr(1530), std::string(30, 's'));
  EXPECT_FALSE(f.Exists("VORK.TMP"));
  EXPECT_FALSE(f.Exists("VORK.CAL"));  // SacMode 0
  EXPECT_EQ(f.screen.Text(11, 24, 54), "ONE MOMENT PLEASE - * LOADING *");
}

TEST_F(RunSequenceTest, SacModeKeepsTheNetworkFileAndMarksTheStatus) {
  f.Write("VORK.TMP", Parameters(1, "\x1f"));
  f.Write("VORK.CAL",
          "2,1,5.6,1.049,100,40,0,0,60,0,0,0,0,3\r\n999\r\n1,0,5.6,0,0,\"X\",0,0,0,0,0,0\r\n");
  EXPECT_EQ(Run().exit_status, 0);
  EXPECT_TRUE(f.Exists("VORK.CAL"));
  EXPECT_EQ(Record51().substr(0, 14), "P1,C,C,1, 0SAC");
}

TEST_F(RunSequenceTest, EscAtTheFirstPollHandsBackAndLeavesTheNetworkFile) {
  f.keys.Type(kKeyEsc);
  const ProgramOutcome outcome = Run();
  EXPECT_EQ(outcome.exit_status, 0);
  EXPECT_FALSE(outcome.program.empty());
  EXPECT_EQ(f.run.ReturnStatus, 0);
  EXPECT_TRUE(f.Exists("VORK.CAL"));
  EXPECT_FALSE(f.Exists("VORK.TMP"));
  EXPECT_EQ(Record51().substr(0, 11), "P1,C,C,1, 0");
}

// A keyboard that paces its looks as the host keyboards do: a key typed while a stage works is
// seen only by a poll that asks for a fresh look.
class PacedKeyboard : public Keyboard {
 public:
  int16_t ReadKeyNoWait() override {
    const bool look = look_now_;
    look_now_ = false;
    if (!look || pending_ == kNoKey) return kNoKey;
    return std::exchange(pending_, kNoKey);
  }
  int16_t WaitKey() override { return kKeyEsc; }
  void LookNow() override {
    look_now_ = true;
    ++fresh_looks_;
    // Esc is pressed while the results file is written: the next fresh look must see it.
    if (fresh_looks_ == 4) pending_ = kKeyEsc;
  }
  int fresh_looks_ = 0;

 private:
  bool look_now_ = false;
  int16_t pending_ = kNoKey;
};

TEST_F(RunSequenceTest, PollsBetweenStagesLookAtTheKeyboardAfresh) {
  f.Write("P1.VRK", std::string("P1,X,0,0,END\r\nM\r\nL1\r\nL2\r\n 1 , 0 , 0 , 0 , 0 , 0 \r\n") +
                        "T1\r\nT2\r\nT3\r\nT4\r\nT5\r\nT6\r\n");
  const std::string project_before = f.Read("P1.VRK");
  PacedKeyboard keys;
  f.run.console.keyboard = &keys;
  const ProgramOutcome outcome = Run();
  EXPECT_EQ(outcome.exit_status, 0);
  EXPECT_EQ(keys.fresh_looks_, 4);  // before the network, after it, before each results stage
  // The Esc of the last look ended the run before the project file was updated.
  EXPECT_TRUE(f.Exists("P1.OUT"));
  EXPECT_EQ(f.Read("P1.VRK"), project_before);
  EXPECT_EQ(f.run.ReturnStatus, 0);
}

TEST_F(RunSequenceTest, NoMenuProgramAnywhereShowsTheDialogueAndEscLeavesRecord51) {
  std::filesystem::remove(f.Path("VORK.EXE"));
  const std::string def_before = f.Read("VORK.DEF");
  const ProgramOutcome outcome = Run();  // the wait answers Esc once the keys run out
  EXPECT_EQ(outcome.exit_status, kExitDialogue);
  EXPECT_EQ(f.screen.Text(1, 1, 23), "** MISSING FILE EXIT **");
  EXPECT_EQ(f.Read("VORK.DEF"), def_before);
}

// A menu program found but not executable ends in the error trap before the record is
// rewritten, as every end without a hand-back does; the results are already written.
TEST_F(RunSequenceTest, AMenuProgramThatCannotBeStartedLeavesRecord51AsItWas) {
  std::filesystem::permissions(f.Path("VORK.EXE"), std::filesystem::perms::owner_read |
                                                       std::filesystem::perms::owner_write);
  const std::string def_before = f.Read("VORK.DEF");
  const ProgramOutcome outcome = Run();
  EXPECT_EQ(outcome.exit_status, kExitErrorTrap);
  EXPECT_TRUE(outcome.program.empty());
  EXPECT_EQ(f.screen.lines().back(), "VORK9:  ERROR  75 ");
  EXPECT_EQ(f.Read("VORK.DEF"), def_before);
}

}  // namespace
}  // namespace vork
