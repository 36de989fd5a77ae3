// The files the menu program writes: the project's folder changes only when a calculation has
// completed, and then by its whole set or not at all; a write that fails on the way leaves every
// old file byte for byte as it was and says so; nothing is ever written through a link, and a
// write-protected project file is never replaced.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <set>

#include "menu_error_text.h"
#include "menu_folder_fixture.h"
#include "menu/session/prepare_calculation.h"
#include "support/failing_files.h"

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
  MenuWrite() {
    CopySample("tree");
    vork::testing::WriteHostFile(Path("VORK.EXE"), "#!/bin/sh\n");
    fs::permissions(Path("VORK.EXE"), fs::perms::owner_all);
    // The set of an earlier completed calculation.
    vork::testing::WriteHostFile(Path("TREE.OUT"), "RESULTS OF AN EARLIER CALCULATION\r\n");
    vork::testing::WriteHostFile(Path("TREE.html"), "<p>AN EARLIER PAGE</p>\n");
  }

  MenuAction Menu() {
    MemoryScreen screen;
    EscKeyboard keyboard;
    return RunMenu(keyboard, screen, false);
  }

  // The message of a write of the project file in the hand-off folder, drive C.
  std::string MessageOfWrite() {
    return testing::MessageOf([&] { work_.Write("C:TREE.VRK", "NEW CONTENT\r\n"); });
  }

  // The project's set as it stands, and every name in its folder (hidden ones too).
  std::string Set() const { return Read("TREE.OUT") + Read("TREE.VRK") + Read("TREE.html"); }
  std::string Names() const {
    std::set<std::string> sorted;
    for (const auto& entry : fs::directory_iterator(folder_.path())) {
      const std::string name = entry.path().filename().string();
      if (name != ".vork" && name.rfind("VORK", 0) != 0) sorted.insert(name);
    }
    std::string names;
    for (const std::string& name : sorted) names += name + " ";
    return names;
  }
};

// A calculation prepared and run to its hand-back; the set it brings back is not yet there.
#define CALCULATED()                     \
  ASSERT_TRUE(Menu().calculate) << shown_; \
  ASSERT_TRUE(Calculate())

TEST_F(MenuWrite, ACompletedCalculationBringsBackItsWholeSet) {
  const std::string before = Set();
  CALCULATED();
  EXPECT_EQ(Set(), before) << "the folder changed before the calculation completed";
  EXPECT_EQ(Menu().exit_status, kExitConverged) << shown_;
  EXPECT_EQ(Read("TREE.OUT"), Read(".vork/TREE.OUT"));
  EXPECT_EQ(Read("TREE.VRK"), Read(".vork/TREE.VRK"));
  EXPECT_NE(Read("TREE.html").find("SUPPLY ADEQUATE"), std::string::npos);
  EXPECT_EQ(Names(), "TREE-nodes.csv TREE-pipes.csv TREE.OUT TREE.VRK TREE.html TREE.json tree.toml ")
      << "names in the folder";
}

// The disk fills at the first, second, fourth or last file of the set (results file, project
// file, page, JSON, the two CSV tables), or a rename is refused: nothing of the set comes back,
// no hidden file is left, and the message names the fault, the file and the set kept.
TEST_F(MenuWrite, ADiskFullAtAnyFileOfTheSetKeepsTheOldSetAsItWas) {
  for (const int write : {1, 2, 4, 6}) {
    SCOPED_TRACE(write);
    fs::remove(Path("VORK.DEF"));  // a fresh start
    const std::string before = Set();
    CALCULATED();
    {
      vork::testing::FailingFiles files;
      files.DiskFullAtWrite(write);
      EXPECT_EQ(Menu().exit_status, kExitFailed);
    }
    EXPECT_TRUE(Said("ERROR 61: THE DISK IS FULL WRITING " + folder_.path().string() + "/TREE"))
        << shown_;
    EXPECT_TRUE(Said("NOTHING WAS BROUGHT BACK")) << shown_;
    EXPECT_TRUE(Said("THE RESULTS IN " + folder_.path().string() +
                      " ARE THOSE OF THE LAST COMPLETED CALCULATION, "))
        << shown_;
    EXPECT_EQ(Set(), before);
    EXPECT_EQ(Names(), "TREE.OUT TREE.VRK TREE.html tree.toml ");
  }
  // A rename refused after the first files of the set took their places: those are taken back.
  for (const int rename : {2, 4, 6}) {
    SCOPED_TRACE(rename);
    fs::remove(Path("VORK.DEF"));
    const std::string before = Set();
    CALCULATED();
    {
      vork::testing::FailingFiles files;
      files.RenameFailsAt(rename);
      EXPECT_EQ(Menu().exit_status, kExitFailed);
    }
    // The file whose rename was refused: the second, fourth, sixth of the set in its order.
    const char* refused[] = {"", "", "TREE.VRK", "", "TREE.json", "", "TREE-pipes.csv"};
    EXPECT_TRUE(Said("ERROR 70: PERMISSION DENIED WRITING " + folder_.path().string() + "/" +
                     refused[rename]))
        << shown_;
    EXPECT_EQ(Set(), before);
    EXPECT_EQ(Names(), "TREE.OUT TREE.VRK TREE.html tree.toml ");
  }
  // Started again, the menu program shows the same outcome and the set comes back.
  EXPECT_EQ(Menu().exit_status, kExitConverged) << shown_;
  EXPECT_EQ(Read("TREE.OUT"), Read(".vork/TREE.OUT"));
}

// A disk that fills while the calculation writes its results file: the calculation ends in its
// error trap, the remnant stays in its own folder, and the next start says where it ended.
TEST_F(MenuWrite, AResultsFileCutShortNeverReachesTheFolder) {
  const std::string before = Set();
  ASSERT_TRUE(Menu().calculate) << shown_;
  {
    vork::testing::FailingFiles files;
    files.DiskFullAtWrite(1);
    EXPECT_FALSE(Calculate()) << "the calculation handed back on a full disk";
  }
  EXPECT_TRUE(fs::exists(Path(".vork/TREE.OUT")));
  EXPECT_TRUE(Menu().calculate) << shown_;
  EXPECT_TRUE(Said("THE CALCULATION ENDED WITHOUT HANDING BACK, WHILE IT WROTE ITS RESULTS FILE "
                    "V:TREE.OUT"))
      << shown_;
  EXPECT_TRUE(Said("ARE THOSE OF THE LAST COMPLETED CALCULATION")) << shown_;
  EXPECT_EQ(Set(), before);
}

// Links put where the menu program writes: at the hidden names of the set's new files, as
// VORK.DEF and as the calculation's folder. Each is removed or replaced, never written
// through; what it points at is left as it was.
TEST_F(MenuWrite, NothingIsWrittenThroughALink) {
  vork::testing::TempFolder elsewhere;
  const auto victim = elsewhere.path() / "VICTIM";
  vork::testing::WriteHostFile(victim, "another engineer's file\r\n");
  fs::create_directory(elsewhere.path() / "FOLDER");
  for (const char* name : {".TREE.OUT.new", ".TREE.VRK.new", ".TREE.html.new", "VORK.DEF"}) {
    fs::create_symlink(victim, Path(name));
  }
  fs::create_symlink(elsewhere.path() / "FOLDER", Path(".vork"));
  CALCULATED();
  EXPECT_EQ(Menu().exit_status, kExitConverged) << shown_;
  EXPECT_EQ(vork::testing::ReadHostFile(victim), "another engineer's file\r\n");
  EXPECT_TRUE(fs::is_empty(elsewhere.path() / "FOLDER"));
  EXPECT_FALSE(fs::is_symlink(Path("VORK.DEF")));
  EXPECT_FALSE(fs::is_symlink(Path(".vork")));
  EXPECT_EQ(Names(), "TREE-nodes.csv TREE-pipes.csv TREE.OUT TREE.VRK TREE.html TREE.json tree.toml ");
}

// A project file without write permission (no write bit: it binds the superuser too) is never
// replaced: the preparation refuses it before anything is calculated, and a file protected
// while the calculation ran keeps the set from coming back.
TEST_F(MenuWrite, AWriteProtectedProjectFileIsNeverReplaced) {
  const std::string before = Set();
  fs::permissions(Path("TREE.VRK"), fs::perms::owner_read | fs::perms::group_read);
  EXPECT_EQ(Menu().exit_status, kExitProjectFault);
  EXPECT_TRUE(Said(folder_.path().string() + "/TREE.VRK IS WRITE-PROTECTED: IT IS NEVER REPLACED"))
      << shown_;
  EXPECT_FALSE(fs::exists(Path("VORK.CAL")));

  fs::permissions(Path("TREE.VRK"), fs::perms::owner_read | fs::perms::owner_write);
  CALCULATED();
  fs::permissions(Path("TREE.VRK"), fs::perms::owner_read);
  EXPECT_EQ(Menu().exit_status, kExitFailed);
  EXPECT_TRUE(Said("IS WRITE-PROTECTED")) << shown_;
  EXPECT_EQ(Set(), before);
  EXPECT_EQ(fs::status(Path("TREE.VRK")).permissions() & fs::perms::all, fs::perms::owner_read);
}

// A folder in the way of a new file's hidden name, and a folder that refuses new files (its
// mode holds for the superuser too through the failing layer): the old file stays.
TEST_F(MenuWrite, AFailedWriteKeepsTheOldFileAsItWasAndNamesTheFault) {
  const std::string before = Read("TREE.VRK");
  fs::create_directory(Path(".TREE.VRK.new"));
  fs::create_directory(Path(".TREE.VRK.new") / "INSIDE");
  EXPECT_EQ(MessageOfWrite(), "ERROR 75: THE NAME STANDS FOR A FOLDER OR A LINK, OR CANNOT BE "
                              "REACHED WRITING C:TREE.VRK; C:TREE.VRK IS KEPT AS IT WAS");
  fs::remove_all(Path(".TREE.VRK.new"));
  {
    vork::testing::FailingFiles files;
    fs::permissions(folder_.path(), fs::perms::owner_read | fs::perms::owner_exec);
    const std::string message = MessageOfWrite();
    fs::permissions(folder_.path(), fs::perms::owner_all);
    EXPECT_EQ(message, "ERROR 70: PERMISSION DENIED WRITING C:TREE.VRK; C:TREE.VRK IS KEPT AS IT "
                       "WAS");
  }
  EXPECT_EQ(Read("TREE.VRK"), before);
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
  const std::string name = work_.InCalculation("TREE.VRK");
  work_.Write(name, *work_.Read(name));
  EXPECT_FALSE(ProjectFileUntouched(work_, project));
}

}  // namespace
}  // namespace vork::menu
