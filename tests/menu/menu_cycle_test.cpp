// Whole cycles of the menu program and the calculation in one process: the menu prepares a
// sample, the calculation runs on the hand-off files with no key pressed, and the menu, started
// again by the hand-back, tells what happened and reports; the recalculation the demand-node
// check asks for is prepared with the node it found.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>

#include "driver/program.h"
#include "driver/run_state.h"
#include "menu/handoff/handoff_files.h"
#include "menu_folder_fixture.h"
#include "menu/session/menu_session.h"
#include "network_file_readback.h"
#include "menu/handoff/project_file.h"
#include "support/run_fixture.h"
#include "menu/common/text.h"

namespace vork::menu {
namespace {

namespace fs = std::filesystem;

using testing::PromptKeyboard;

// No key until the results file has been written; then Esc at the next poll, the one before the
// pressure estimates are written back.
class EscBeforeTheUpdateKeyboard : public Keyboard {
 public:
  explicit EscBeforeTheUpdateKeyboard(const MemoryScreen& screen) : screen_(screen) {}
  int16_t ReadKeyNoWait() override {
    if (pressed_ || screen_.Text(20).find("WRITING OUTPUT FILE") == std::string::npos) {
      return kNoKey;
    }
    pressed_ = true;
    return kKeyEsc;
  }
  int16_t WaitKey() override { return kKeyEsc; }

 private:
  const MemoryScreen& screen_;
  bool pressed_ = false;
};

// The 80-column screen of a paged run, noting every write that runs past column 80 and so
// loses its end.
class CutNotingScreen : public MemoryScreen {
 public:
  void Write(std::string_view text) override {
    const size_t room = static_cast<size_t>(kScreenColumns + 1 - cursor_column());
    if (text.size() > room) cut_.emplace_back(text);
    written_.emplace_back(text.substr(0, room));  // what stands on the screen
    MemoryScreen::Write(text);
  }
  const std::vector<std::string>& cut() const { return cut_; }
  bool Written(const std::string& text) const {
    for (const std::string& piece : written_) {
      if (piece.find(text) != std::string::npos) return true;
    }
    return false;
  }

 private:
  std::vector<std::string> cut_;
  std::vector<std::string> written_;
};

class MenuCycle : public testing::MenuFolderTest {
 protected:
  MenuCycle() {
    vork::testing::WriteHostFile(Path("VORK.EXE"), "#!/bin/sh\n");
    fs::permissions(Path("VORK.EXE"), fs::perms::owner_all);
  }

  // The calculation program on the prepared hand-off files; true when it handed back.
  bool Calculate(std::initializer_list<int16_t> keys = {}, bool esc_before_update = false) {
    if (!esc_before_update) return MenuFolderTest::Calculate(keys);
    MemoryScreen screen;
    EscBeforeTheUpdateKeyboard esc_keys(screen);
    return MenuFolderTest::Calculate(esc_keys, screen);
  }

  // The menu program on the 80 x 25 screen, a page at a time.
  MenuAction PagedMenu(CutNotingScreen& screen, std::initializer_list<int16_t> keys) {
    PromptKeyboard keyboard(keys);
    return RunMenu(keyboard, screen, true);
  }

  // Status of record 51 as the hand-back left it.
  std::optional<int> Status() const {
    const auto back = ReadHandBackRecord(*work_.ReadHandoffRecord());
    return back ? back->status : std::nullopt;
  }
};

struct SampleVerdict {
  const char* name;
  const char* outcome;
  const char* verdict;
  std::vector<std::string> reasons;
  int exit_status;
};

// Every sample has a design basis; the grid's weak main fails it, and hmd's design node is not
// the most demanding one and its supply has no flow test.
const SampleVerdict kSamples[] = {
    {"tree", "CONVERGED.", "DESIGN ADEQUATE", {}, kExitConverged},
    {"grid",
     "CONVERGED.",
     "DESIGN NOT ADEQUATE:",
     {"  1. SUPPLY AT NODE 1 INSUFFICIENT BY 2.98 PSI"},
     kExitNotAdequate},
    {"pump", "CONVERGED.", "DESIGN ADEQUATE", {}, kExitConverged},
    {"design", "CONVERGED. DESIGN NODE 53 CONFIRMED", "DESIGN ADEQUATE", {}, kExitConverged},
    {"closed", "CONVERGED. DESIGN NODE 63 CONFIRMED", "DESIGN ADEQUATE", {}, kExitConverged},
    // Closed input answers the demand-node prompt with Esc: the finding is ignored.
    {"hmd",
     "CONVERGED. DESIGN NODE 53 KEPT: NODE",
     "DESIGN NOT ADEQUATE:",
     {"  1. DESIGN NOT CONFIRMED: NODE 43 IS MORE DEMANDING THAN DESIGN NODE 53",
      "  2. NO FLOW TEST FOR SUPPLY NODE 1: THE WATER SUPPLY IS NOT CHECKED",
      "  3. SPRINKLER AT NODE 42: 13.87 GPM, 6.14 PSI; NEEDS 13.00 GPM, 7.00 PSI",
      "  4. SPRINKLER AT NODE 43: 13.05 GPM, 5.43 PSI; NEEDS 13.00 GPM, 7.00 PSI"},
     kExitNotConfirmed},
};

TEST_F(MenuCycle, EverySampleGoesThroughOneCycle) {
  for (const auto& sample : kSamples) {
    SCOPED_TRACE(sample.name);
    for (const auto& entry : fs::directory_iterator(folder_.path())) {
      if (entry.path().filename() != "VORK.EXE") fs::remove_all(entry.path());
    }
    CopySample(sample.name);
    const std::string name = Upper(sample.name);
    const std::string estimates_before = Read(name + ".VRK");

    ASSERT_TRUE(Menu().calculate) << shown_;
    EXPECT_TRUE(fs::exists(Path("VORK.TMP")));
    EXPECT_TRUE(fs::exists(Path("VORK.CAL")));
    ASSERT_TRUE(Calculate());
    EXPECT_FALSE(fs::exists(Path("VORK.TMP")));
    EXPECT_GT(iterations_, 0) << "the calculation ended before it iterated";

    const MenuAction after = Menu();
    EXPECT_FALSE(after.calculate);
    EXPECT_EQ(after.exit_status, sample.exit_status);
    EXPECT_TRUE(Shown(sample.outcome)) << shown_;
    // The verdict and its reasons right after the outcome, and again in the summary, in the
    // same words; the page says the same.
    const std::vector<std::string> lines = SplitLines(shown_);
    const auto verdict = std::find(lines.begin(), lines.end(), sample.verdict);
    ASSERT_NE(verdict, lines.end()) << shown_;
    ASSERT_GE(lines.end() - verdict, static_cast<std::ptrdiff_t>(sample.reasons.size()) + 1);
    EXPECT_EQ(std::vector<std::string>(verdict + 1, verdict + 1 + static_cast<std::ptrdiff_t>(
                                                                 sample.reasons.size())),
              sample.reasons)
        << shown_;
    EXPECT_TRUE(Shown("\n  " + std::string(sample.verdict) + "\n")) << shown_;
    for (const std::string& reason : sample.reasons) {
      EXPECT_TRUE(Shown("\n  " + reason + "\n")) << "not in the summary: " << reason;
    }
    const std::string page = Read(name + ".html");
    const std::string headline =
        std::string(sample.verdict).substr(0, std::string(sample.verdict).find(':'));
    EXPECT_NE(page.find("id=\"verdict\">" + headline + "</p>"), std::string::npos) << headline;
    EXPECT_EQ(page.find(">none<"), std::string::npos);
    EXPECT_FALSE(Shown("NOT UPDATED")) << shown_;
    EXPECT_TRUE(Shown("SUMMARY")) << shown_;
    EXPECT_TRUE(Shown("SPRINKLERS")) << shown_;
    EXPECT_TRUE(fs::exists(Path(name + ".OUT")));
    EXPECT_TRUE(fs::exists(Path(name + ".html")));
    // The calculation wrote its pressures back; the next run starts from them.
    EXPECT_NE(Read(name + ".VRK"), estimates_before);
    EXPECT_GT(ReadProjectFile(Read(name + ".VRK"), name).supply_flow, 0);
  }
}

// Esc at the poll before the update: the results are written, the project file is not, and the
// menu says so; an incomplete calculation brings nothing back. A second, complete run from the
// same estimates is reported as updated even if it wrote the same bytes back.
TEST_F(MenuCycle, EscBeforeTheUpdateIsToldAsEstimatesNotUpdated) {
  CopySample("tree");
  ASSERT_TRUE(Menu().calculate);
  const std::string prepared = Read(".vork/TREE.VRK");
  ASSERT_TRUE(Calculate({}, true));
  EXPECT_GT(iterations_, 0) << "the calculation ended before it iterated";
  EXPECT_EQ(Status(), 0);
  EXPECT_TRUE(fs::exists(Path(".vork/TREE.OUT")));
  EXPECT_EQ(Read(".vork/TREE.VRK"), prepared);
  EXPECT_TRUE(Menu({'C'}).calculate);
  EXPECT_TRUE(Shown("CONVERGED.")) << shown_;
  EXPECT_TRUE(Shown("THE PROJECT FILE WAS NOT UPDATED")) << shown_;
  EXPECT_TRUE(Shown("NOTHING WAS BROUGHT BACK")) << shown_;
  EXPECT_FALSE(fs::exists(Path("TREE.OUT")));

  ASSERT_TRUE(Calculate());
  EXPECT_FALSE(Menu().calculate);
  EXPECT_TRUE(Shown("CONVERGED.")) << shown_;
  EXPECT_FALSE(Shown("NOT UPDATED")) << shown_;
  EXPECT_TRUE(fs::exists(Path("TREE.OUT")));
}

// The project's folder holds the set of the last completed calculation: the results file, the
// project file and the report page. Preparing the next calculation leaves them, and a
// calculation that fails brings nothing back and says whose results the folder holds.
TEST_F(MenuCycle, TheLastCompletedSetStaysUntilTheNextCompletes) {
  CopySample("tree");
  ASSERT_TRUE(Menu().calculate);
  ASSERT_TRUE(Calculate());
  EXPECT_FALSE(Menu().calculate);
  EXPECT_TRUE(Shown("THE REPORT FOR PRINTING IS TREE.html")) << shown_;
  const std::string page = Read("TREE.html");
  EXPECT_NE(page.find("SUPPLY ADEQUATE"), std::string::npos);
  EXPECT_NE(page.find("id=\"worksheets\""), std::string::npos);
  const std::string set = Read("TREE.OUT") + Read("TREE.VRK") + page;

  ASSERT_TRUE(Menu({'C'}).calculate);
  EXPECT_EQ(Read("TREE.OUT") + Read("TREE.VRK") + Read("TREE.html"), set);
  EXPECT_FALSE(fs::exists(Path(".vork/TREE.OUT")));
  // The calculation fails (no results, status 0) and hands back.
  work_.WriteHandoffText("V:TREE,C,C,9, 0");
  fs::remove(Path("VORK.CAL"));
  EXPECT_EQ(Menu().exit_status, kExitFailed);
  EXPECT_TRUE(Said("THE RESULTS IN " + folder_.path().string() +
                    " ARE THOSE OF THE LAST COMPLETED CALCULATION, " +
                    *work_.WrittenAt(work_.InProject("TREE.OUT"))))
      << shown_;
  EXPECT_EQ(Read("TREE.OUT") + Read("TREE.VRK") + Read("TREE.html"), set);
}

TEST_F(MenuCycle, TheRecalculationReachesAConfirmedDesignNode) {
  CopySample("hmd");
  ASSERT_TRUE(Menu().calculate);
  // Any key but Esc at the demand-node prompt asks for the recalculation.
  ASSERT_TRUE(Calculate({'X'}));
  EXPECT_GT(iterations_, 0) << "the calculation ended before it iterated";
  ASSERT_TRUE(Status().has_value());
  const int hmd_node = *Status();
  ASSERT_GT(hmd_node, 0);
  EXPECT_FALSE(fs::exists(Path("HMD.OUT")));

  ASSERT_TRUE(Menu({'R'}).calculate) << shown_;
  EXPECT_TRUE(Shown("FOUND NODE " + std::to_string(hmd_node) + " MORE DEMANDING")) << shown_;
  ASSERT_TRUE(Calculate({'X'}));
  EXPECT_EQ(Status(), -hmd_node);
  EXPECT_FALSE(Menu().calculate);
  EXPECT_TRUE(Shown("DESIGN NODE " + std::to_string(hmd_node) + " CONFIRMED")) << shown_;
}

// The menu's side of a recalculation, whatever the calculation does: a hand-back naming node 42
// as more demanding, answered with R, prepares node 42 as the design node.
TEST_F(MenuCycle, RecalculationIsPreparedWithTheReportedNode) {
  CopySample("hmd");
  const std::string project_file = Read("HMD.VRK");
  work_.WriteHandoffText("V:HMD,C,C,13, 42");
  ASSERT_TRUE(Menu({'R'}).calculate) << shown_;
  EXPECT_NE(Read(".vork/HMD.VRK").find("DESIGN NODE 42\r\n"), std::string::npos);
  EXPECT_EQ(Read("HMD.VRK"), project_file) << "the project's own file changed before a result";
  const testing::LoadedNetwork net = testing::ReadNetworkFile(Read("VORK.CAL"), 13);
  EXPECT_EQ(net.values[network_file::kDesignNode], 42);
  for (const ElementRow& row : net.rows) EXPECT_NE(row[col::kOwnNode], 42) << "the design node has rows";
  EXPECT_NE(Read("VORK.TMP").find(",0,120"), std::string::npos) << "chosen by the program";

  // Esc leaves the menu without preparing anything.
  work_.WriteHandoffText("V:HMD,C,C,13, 42");
  fs::remove(Path("VORK.CAL"));
  EXPECT_FALSE(Menu().calculate);
  EXPECT_FALSE(fs::exists(Path("VORK.CAL")));
}

TEST_F(MenuCycle, AHandBackWithoutResultsIsToldApart) {
  CopySample("tree");
  ASSERT_TRUE(Menu().calculate);
  work_.WriteHandoffText("C:TREE,C,C,9, 0");
  EXPECT_FALSE(Menu().calculate);
  EXPECT_TRUE(Shown("ABORTED BEFORE IT READ THE NETWORK")) << shown_;
  fs::remove(Path("VORK.CAL"));
  work_.WriteHandoffText("C:TREE,C,C,9, 0");
  EXPECT_FALSE(Menu().calculate);
  EXPECT_TRUE(Shown("FAILED OR WAS ABORTED: NO RESULTS WERE WRITTEN")) << shown_;
  // C prepares the calculation again.
  work_.WriteHandoffText("C:TREE,C,C,9, 0");
  EXPECT_TRUE(Menu({'C'}).calculate);
}

TEST_F(MenuCycle, AProjectThatCannotBePreparedEndsWithItsReason) {
  vork::testing::WriteHostFile(Path("bad.toml"), "[project]\nname = \"BAD\"\n");
  const MenuAction action = Menu();
  EXPECT_FALSE(action.calculate);
  EXPECT_EQ(action.exit_status, kExitProjectFault);
  EXPECT_TRUE(Shown("PROJECT: TITLE IS MISSING")) << shown_;
  EXPECT_FALSE(fs::exists(Path("VORK.CAL")));
}

// Every message the menu program shows after a hand-back, and a project fault, on the paged
// screen: wrapped at word boundaries, no line runs past column 80 and no word is lost. Each
// case ends with the last words of its longest message.
struct ScreenCase {
  const char* what;
  std::function<void()> set_up;
  const char* last_words;
};

TEST_F(MenuCycle, NoMessageIsCutAtTheScreenEdge) {
  const ScreenCase cases[] = {
      {"the check finds a node more demanding",
       [this] {
         CopySample("hmd");
         ASSERT_TRUE(Menu().calculate);
         ASSERT_TRUE(Calculate({'X'}));
       },
       "NO RESULTS WERE WRITTEN."},
      {"the check's finding ignored",
       [this] {
         CopySample("hmd");
         ASSERT_TRUE(Menu().calculate);
         ASSERT_TRUE(Calculate());
       },
       "IGNORED."},
      {"the project file not updated",
       [this] {
         CopySample("tree");
         ASSERT_TRUE(Menu().calculate);
         ASSERT_TRUE(Calculate({}, true));
       },
       "STARTED FROM."},
      {"a project description fault",
       [this] {
         CopySample("tree");
         vork::testing::WriteHostFile(
             Path("tree.toml"),
             Read("tree.toml") +
                 "[[node]]\nnumber = 99\nsprinkler_k_factor_of_the_upper_mezzanine = 5.6\n");
       },
       "mezzanine'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(folder_.path())) {
      if (entry.path().filename() != "VORK.EXE") fs::remove_all(entry.path());
    }
    c.set_up();
    if (HasFatalFailure()) return;
    CutNotingScreen screen;
    PagedMenu(screen, {' ', ' ', ' ', ' ', ' ', ' '});
    for (const std::string& line : screen.cut()) ADD_FAILURE() << "cut at column 80: " << line;
    EXPECT_TRUE(screen.Written(c.last_words));

    // Written as plain lines, the same text keeps to 80 columns too.
    Menu();
    for (const std::string& line : SplitLines(shown_)) {
      EXPECT_LE(line.size(), static_cast<size_t>(kScreenColumns)) << line;
    }
  }
}

}  // namespace
}  // namespace vork::menu
