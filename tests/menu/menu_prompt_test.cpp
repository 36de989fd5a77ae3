// The menu program's last prompt after a hand-back: only C and Esc act, and on a terminal it
// ends on a fresh line; the words after a calculation without results fit the screen they
// stand on.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console/scripted_keyboard.h"
#include "menu_folder_fixture.h"

namespace vork::menu {
namespace {

class MenuPrompt : public testing::MenuFolderTest {
 protected:
  // A hand-back without results (the calculation failed or was aborted).
  MenuPrompt() {
    CopySample("tree");
    work_.WriteHandoffText("C:TREE,C,C,9, 0");
  }
};

TEST_F(MenuPrompt, OnlyTheKeysTheLastPromptNamesAct) {
  // A blank, Enter, a letter, a cursor key: all ignored; c or C calculates, Esc ends, and so
  // does the end of the input.
  const std::vector<std::pair<std::vector<int16_t>, bool>> cases = {
      {{' ', kKeyEnter, 'x', kExtendedKeyBase + 72, 'C'}, true},
      {{' ', 'c'}, true},
      {{'x', kKeyEsc, 'C'}, false},
      {{' ', 'R', 'x'}, false},
  };
  for (const auto& [keys, calculates] : cases) {
    SCOPED_TRACE(::testing::PrintToString(keys));
    work_.WriteHandoffText("C:TREE,C,C,9, 0");
    ScriptedKeyboard keyboard;
    for (const int16_t key : keys) keyboard.Type(key);
    MemoryScreen screen;
    EXPECT_EQ(RunMenu(keyboard, screen, false).calculate, calculates) << shown_;
    EXPECT_EQ(shown_.find("PRESS C TO CALCULATE AGAIN"), shown_.rfind("PRESS C TO CALCULATE AGAIN"))
        << "the prompt was shown again for an ignored key";
  }
}

TEST_F(MenuPrompt, OnATerminalTheEndIsOnAFreshLine) {
  ScriptedKeyboard keyboard({kKeyEsc});
  MemoryScreen screen;
  EXPECT_FALSE(RunMenu(keyboard, screen, true).calculate);
  EXPECT_EQ(screen.cursor_column(), 1);
  EXPECT_EQ(screen.cursor_row(), 25);
}

TEST_F(MenuPrompt, TheWordsAfterAFailedCalculationFitTheScreen) {
  // Paged, the screen was cleared: the calculation's message is not above.
  ScriptedKeyboard paged_keys({kKeyEsc});
  MemoryScreen screen;
  RunMenu(paged_keys, screen, true);
  std::string page;
  for (int row = 1; row <= 25; ++row) page += screen.Text(row) + "\n";
  EXPECT_EQ(page.find("STANDS ABOVE"), std::string::npos) << page;
  EXPECT_NE(page.find("ITS MESSAGE WAS SHOWN BEFORE IT HANDED BACK"), std::string::npos) << page;

  // As plain lines the calculation's message does stand above.
  work_.WriteHandoffText("C:TREE,C,C,9, 0");
  ScriptedKeyboard plain_keys({kKeyEsc});
  MemoryScreen lines;
  RunMenu(plain_keys, lines, false);
  EXPECT_TRUE(Shown("ITS MESSAGE STANDS ABOVE; THE PRESSURE ESTIMATES ARE UNCHANGED.")) << shown_;
}

}  // namespace
}  // namespace vork::menu
