// File presence through the drive mapping, the search for the menu program with its
// insert-disk dialogue, silent deletion and the error trap's line.
#include "files/file_presence.h"

#include <gtest/gtest.h>

#include <functional>

#include "driver/error_trap.h"
#include "driver/locate_file.h"
#include "files/drives.h"
#include "files/host_files.h"
#include "support/run_fixture.h"

namespace vork {
namespace {

using testing::RunFixture;
using testing::TempFolder;
using testing::WriteHostFile;
namespace fs = std::filesystem;

class FilePresenceTest : public ::testing::Test {
 protected:
  FilePresenceTest() {
    fs::create_directories(f.Path("JOBS"));
    fs::create_directories(f.Path("VORK.DIR"));
    f.Write("JOBS/Project1.vrk", "x");
    f.Write("VORK.CAL", "x");
    f.Write(".HIDDEN", "x");
    f.Write("READONLY.TXT", "x");
    fs::permissions(f.Path("READONLY.TXT"), fs::perms::owner_read);
    f.run.drives.DriveFolders['D'] = other.path();
    WriteHostFile(other.path() / "ON_D.TXT", "x");
  }
  int16_t Exists(const std::string& name) { return FileExists(f.run.drives, name); }

  RunFixture f;
  TempFolder other;
};

TEST_F(FilePresenceTest, NamesMapOntoTheDriveFolders) {
  struct Case {
    const char* name;
    int16_t exists;
  };
  const Case cases[] = {
      {"VORK.CAL", -1},
      {"vork.cal", -1},
      {"C:VORK.CAL", -1},
      {"C:\\JOBS\\PROJECT1.VRK", -1},
      {"c:\\jobs\\project1.VRK", -1},
      {"C:\\JOBS\\PROJECT2.VRK", 0},
      {"D:ON_D.TXT", -1},
      {"D:VORK.CAL", 0},
      {"VORK.DIR", 0},
      {".HIDDEN", 0},
      {"READONLY.TXT", -1},
      {"VORK.C?L", -1},
      {"*.CAL", -1},
      {"*.XYZ", 0},
      {"C:\\NOWHERE\\VORK.CAL", 0},
      {"B:VORK.CAL", 0},
      {"A:VORK.CAL", 0},
      {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Exists(c.name), c.exists) << c.name;
}

// A star covers the rest of the name part, or of the extension, never the point between them;
// a question mark is one character, or none at the end of its part.
TEST(DosPatterns, AStarStaysInItsPartOfTheName) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"VORK*", "VORK.CAL", false}, {"VORK*", "VORKX", true},     {"VORK*", "VORK", true},
      {"VORK*.CAL", "VORK.CAL", true}, {"VO*.C*", "vork.cal", true}, {"*.CAL", "VORK.CAL", true},
      {"*.CAL", "VORK", false},     {"VORK.*", "VORK.CAL", true},   {"VORK.*", "VORK", true},
      {"*.*", "VORK", true},        {"*", "VORK.CAL", false},       {"A*C", "ABC", true},
      {"A*C", "AB.C", false},       {"A?.?", "AB.C", true},         {"AB???.C??", "AB.C", true},
      {"A?C", "AB.C", false},       {"VORK.C", "VORK.CAL", false},  {"VORK.CAL?", "VORK.CAL", true},
      {"A*C", "ABD", true},         {"VORK.", "VORK", true},        {"VORK.", "VORK.CAL", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DosNameMatches(c.pattern, c.name), c.matches) << c.pattern << " ~ " << c.name;
  }
  // Through the file search: the network file is not found by a pattern for extensionless names.
  TempFolder folder;
  WriteHostFile(folder.path() / "VORK.CAL", "x");
  Drives drives;
  drives.CurrentDirectory = folder.path();
  EXPECT_FALSE(FindPlainFile(drives, "VORK*"));
  EXPECT_TRUE(FindPlainFile(drives, "VORK*.*"));
}

TEST_F(FilePresenceTest, ParentFoldersStopAtTheDrivesRoot) {
  EXPECT_EQ(Exists("C:\\JOBS\\..\\VORK.CAL"), -1);
  EXPECT_EQ(Exists("C:\\..\\..\\VORK.CAL"), -1);  // at the root ".." stays at the root
  const auto host = ResolveDosName(f.run.drives, "C:\\..\\..\\..\\JOBS\\ESCAPE.OUT");
  ASSERT_TRUE(host.has_value());
  EXPECT_EQ(fs::canonical(host->folder), fs::canonical(f.Path("JOBS")));
  EXPECT_EQ(fs::canonical(PathForWriting(f.run.drives, "D:\\..\\NEW.OUT").parent_path()),
            fs::canonical(other.path()));
}

TEST_F(FilePresenceTest, RemovableDrivesNeedAReadableFolder) {
  EXPECT_EQ(ProbeDrive(f.run.drives, 1), -1);
  f.run.drives.DriveFolders['A'] = other.path();
  EXPECT_EQ(ProbeDrive(f.run.drives, 1), 0);
  EXPECT_EQ(Exists("A:ON_D.TXT"), -1);
  // A lower-case letter is looked up without the probe, through the same mapping.
  EXPECT_EQ(Exists("a:ON_D.TXT"), -1);
  f.run.drives.DriveFolders['B'] = other.path() / "no-diskette";
  EXPECT_EQ(ProbeDrive(f.run.drives, 2), -1);
  EXPECT_EQ(Exists("B:ON_D.TXT"), 0);
}

TEST_F(FilePresenceTest, DeletionIsSilent) {
  EXPECT_EQ(DeleteFile(f.run.drives, "vork.cal"), 0);
  EXPECT_FALSE(f.Exists("VORK.CAL"));
  EXPECT_NE(DeleteFile(f.run.drives, "VORK.CAL"), 0);    // absent: an answer, no fault
  EXPECT_NE(DeleteFile(f.run.drives, "A:VORK.CAL"), 0);  // drive unusable
}

TEST_F(FilePresenceTest, LocateFileSearchesTheDrivesBeforeAskingForTheDiskette) {
  f.run.ProgramDrive = "D";
  f.run.DataDrive = "C";
  f.Write("VORK.EXE", "x");
  EXPECT_EQ(LocateFile(f.run, "VORK.EXE"), "VORK.EXE");
  EXPECT_EQ(f.screen.Text(1), std::string(80, ' '));  // nothing shown

  WriteHostFile(other.path() / "MENU.EXE", "x");
  EXPECT_EQ(LocateFile(f.run, "C:\\JOBS\\MENU.EXE"), "D:MENU.EXE");
  f.Write("DATA.EXE", "x");
  EXPECT_EQ(LocateFile(f.run, "D:\\JOBS\\DATA.EXE"), "C:DATA.EXE");
}

// A keyboard whose waits run a step of the test before they answer.
class ActingKeyboard : public Keyboard {
 public:
  std::function<int16_t(int)> on_wait;
  int waits = 0;
  int16_t ReadKeyNoWait() override { return kNoKey; }
  int16_t WaitKey() override { return on_wait(++waits); }
};

TEST_F(FilePresenceTest, TheDialogueRepeatsUntilTheDisketteHoldsTheFile) {
  TempFolder diskette;
  f.run.drives.DriveFolders['A'] = diskette.path();
  ActingKeyboard keys;
  f.run.console.keyboard = &keys;
  keys.on_wait = [&](int wait) -> int16_t {
    EXPECT_EQ(f.screen.Text(1, 25, 57), "** FILE 'VORK.EXE' IS MISSING! **");
    EXPECT_EQ(f.screen.At(1, 25).foreground, 12);  // alert colours
    EXPECT_EQ(f.screen.Text(3, 1, 48), "INSERT DISK CONTAINING MISSING FILE IN DRIVE 'A'");
    EXPECT_EQ(f.screen.Text(4, 1, 50), "PRESS ANY KEY WHEN READY OR Esc TO END EXECUTION: ");
    if (wait == 2) WriteHostFile(diskette.path() / "VORK.EXE", "x");
    return 'x';
  };
  EXPECT_EQ(LocateFile(f.run, "C:\\PROGS\\VORK.EXE"), "A:VORK.EXE");
  EXPECT_EQ(keys.waits, 2);
  EXPECT_EQ(f.screen.Text(1), std::string(80, ' '));  // left cleared
}

TEST_F(FilePresenceTest, EscInTheDialogueEndsTheProgram) {
  f.keys.Type('x');
  f.keys.Type(kKeyEsc);
  const auto ending = testing::EndingOf([&] { LocateFile(f.run, "VORK.EXE"); });
  ASSERT_TRUE(ending.end.has_value());
  EXPECT_EQ(ending.end->kind, RunEndKind::kDialogueExit);
  EXPECT_EQ(f.keys.waits(), 2);
  EXPECT_EQ(f.screen.Text(1, 1, 23), "** MISSING FILE EXIT **");
  EXPECT_EQ(f.screen.At(1, 1).foreground, 11);  // instruction colours
}

TEST(ErrorTrap, WritesALineEndThenTheNumberInNumberTextForm) {
  MemoryScreen screen;
  screen.MoveCursor(12, 30);
  ErrorTrap(screen, 53);
  ASSERT_EQ(screen.lines().size(), 2u);
  EXPECT_EQ(screen.lines()[0], "");
  EXPECT_EQ(screen.lines()[1], "VORK9:  ERROR  53 ");
  EXPECT_EQ(screen.Text(13, 1, 18), "VORK9:  ERROR  53 ");
}

TEST(HostFiles, HostFailuresBecomeFaults) {
  TempFolder folder;
  Drives drives;
  drives.CurrentDirectory = folder.path();
  EXPECT_EQ(testing::EndingOf([&] { PathForWriting(drives, "C:\\MISSING\\X.OUT"); }).fault, 76);
  EXPECT_EQ(testing::EndingOf([&] { PathForWriting(drives, "A:X.OUT"); }).fault, 68);
  EXPECT_EQ(testing::EndingOf([&] { ReadWholeFile(drives, "NONE.TXT"); }).fault, 53);
  if (fs::exists("/dev/full")) {
    const auto ending = testing::EndingOf([&] {
      TextFileWriter out("/dev/full");
      out.WriteLine(std::string(100000, 'x'));
      out.Close();
    });
    EXPECT_EQ(ending.fault, 61);
  }
}

TEST(HostFiles, RecordsGrowTheFileWhenShort) {
  TempFolder folder;
  const fs::path path = folder.path() / "VORK.DEF";
  WriteHostFile(path, std::string(45, 'a'));
  EXPECT_EQ(ReadRecord(path, 51, 30), std::string(30, '\0'));
  WriteRecord(path, 51, std::string(30, 'b'));
  const std::string bytes = testing::ReadHostFile(path);
  ASSERT_EQ(bytes.size(), 1530u);
  EXPECT_EQ(bytes.substr(0, 45), std::string(45, 'a'));
  EXPECT_EQ(bytes.substr(1500), std::string(30, 'b'));
  EXPECT_EQ(ReadRecord(path, 51, 30), std::string(30, 'b'));
}

}  // namespace
}  // namespace vork
