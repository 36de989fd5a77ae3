// The files the menu program replaces: a write that fails on the way leaves the old file byte
// for byte as it was and says so; one that succeeds puts the complete new file in its place.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "menu_folder_fixture.h"
#include "prepare_calculation.h"

namespace vork::menu {
namespace {

namespace fs = std::filesystem;

// Keys for no prompt: every wait is answered with Esc.
class EscKeyboard : public Keyboard {
 public:
  int16_t ReadKeyNoWait() override { return kNoKey; }
  int16_t WaitKey() override { return kKeyEsc; }
};

class MenuWrite : public testing::MenuFolderTest {
 protected:
  MenuWrite() { CopySample("tree"); }

  MenuAction Menu() {
    MemoryScreen screen;
    EscKeyboard keyboard;
    return RunMenu(keyboard, screen, false);
  }
};

// Ways the new project file cannot be laid down beside the old one, and the error each gives.
struct WriteFailure {
  const char* what;
  std::function<void(const fs::path& beside)> make;
  const char* message;
};

const WriteFailure kFailures[] = {
    {"the new file's name is taken by a folder",
     [](const fs::path& beside) { fs::create_directory(beside); },
     "CANNOT WRITE C:TREE.VRK (ERROR 75)"},
    {"the disk is full", [](const fs::path& beside) { fs::create_symlink("/dev/full", beside); },
     "CANNOT WRITE C:TREE.VRK (ERROR 61)"},
};

TEST_F(MenuWrite, AFailedWriteKeepsTheProjectFileAsItWas) {
  const std::string before = Read("TREE.VRK");
  ASSERT_FALSE(before.empty());
  for (const auto& failure : kFailures) {
    SCOPED_TRACE(failure.what);
    const fs::path beside = Path(".TREE.VRK.new");
    failure.make(beside);

    const MenuAction action = Menu();
    EXPECT_FALSE(action.calculate);
    EXPECT_EQ(action.exit_status, kExitProjectFault);
    EXPECT_TRUE(Shown(failure.message)) << shown_;
    EXPECT_TRUE(Shown("C:TREE.VRK IS KEPT AS IT WAS")) << shown_;
    EXPECT_EQ(Read("TREE.VRK"), before);
    EXPECT_FALSE(fs::exists(Path("VORK.CAL")));

    std::error_code ec;
    fs::remove(beside, ec);
  }
  // With the obstacle gone the same preparation goes through.
  EXPECT_TRUE(Menu().calculate) << shown_;
}

TEST_F(MenuWrite, TheNewFileTakesTheOldOnesPlaceWithItsPermissions) {
  fs::permissions(Path("TREE.VRK"), fs::perms::owner_read | fs::perms::owner_write);
  const auto stamp_before = work_.Stamp("C:TREE.VRK");
  work_.Write("C:TREE.VRK", "NEW CONTENT\r\n");
  EXPECT_EQ(Read("TREE.VRK"), "NEW CONTENT\r\n");
  EXPECT_EQ(fs::status(Path("TREE.VRK")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_NE(work_.Stamp("C:TREE.VRK"), stamp_before);
  EXPECT_FALSE(fs::exists(fs::symlink_status(Path(".TREE.VRK.new"))));
}

// The stamp is taken of the file the preparation put in place, so the menu program still knows
// it again after the hand-back.
TEST_F(MenuWrite, ARewrittenProjectFileIsToldFromThePreparedOne) {
  ASSERT_TRUE(Menu().calculate) << shown_;
  const Project project = ReadProject(work_);
  EXPECT_TRUE(ProjectFileUntouched(work_, project));
  work_.Write("C:TREE.VRK", Read("TREE.VRK"));
  EXPECT_FALSE(ProjectFileUntouched(work_, project));
}

}  // namespace
}  // namespace vork::menu
