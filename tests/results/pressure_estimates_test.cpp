// The project-file update: node records, supply record, the clamp and its warnings, the copied
// blocks and trailer, and a replacement that leaves the old project file whole on every failure.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <vector>

#include "driver/results_stage.h"
#include "files/file_presence.h"
#include "files/temporary_file.h"
#include "support/run_fixture.h"

namespace vork {
namespace {

using testing::EndingOf;
using testing::RunFixture;

// Supply 1 is node 1 at elevation head 1.5 psi: row 2 names it and holds its head 58 and the
// 1233.5 gpm it delivers. Node 2 stands at 45.67 psi; node 12 is the design node; node 3 is
// supply 2, which no row names.
class PressureEstimatesTest : public ::testing::Test {
 protected:
  PressureEstimatesTest() {
    vork::Run& run = f.run;
    run.params.ProjectPath = "P1";
    run.params.SupplyElevation1 = 1.5f;
    run.net.Elements = ElementTable(6);
    SetRow(1, 1, 2, 60, 0, 70, 1233.5f);
    SetRow(2, 2, 1, 47.67f, 2, 58, -1233.5f);
    SetRow(3, 2, 12, 47.67f, 2, 20, 30);
    SetRow(4, 12, 2, 20, 3, 47.67f, -30);
    run.net.Values.RowCount = 4;
    run.net.Values.SupplyNode1 = 1;
    run.net.Values.SupplyNode2 = 3;
    run.net.Values.SupplyNode3 = 0;
    run.net.Values.DesignNode = 12;
    run.net.Values.DesignPressure = 7.25f;
  }
  void SetRow(int row, float own, float far, float head, float elevation, float far_head,
              float flow) {
    ElementTable& t = f.run.net.Elements;
    t.At(row, 1) = own;
    t.At(row, 2) = far;
    t.At(row, 6) = head;
    t.At(row, 7) = elevation;
    t.At(row, 9) = far_head;
    t.At(row, 12) = flow;
  }
  // A project file with the given header counts, records and block texts around them.
  static std::string Project(const std::string& counts, const std::string& records, int blocks,
                             const std::string& supply) {
    std::string text = "P1,JOB," + counts + ",END\r\n";
    for (int i = 0; i < blocks; ++i) text += "BLOCK 1 LINE " + std::to_string(i + 1) + "\r\n";
    text += records + "MIDDLE\r\n";
    for (int i = 0; i < blocks; ++i) text += "BLOCK 2 LINE " + std::to_string(i + 1) + "\r\n";
    text += "LINE A\r\nLINE B\r\n" + supply + "T1\r\nT2\r\nT3\r\nT4\r\nT5\r\nT6\r\n";
    return text;
  }
  testing::Ending Update() {
    return EndingOf([&] { UpdatePressureEstimates(f.run); });
  }

  RunFixture f;
};

TEST_F(PressureEstimatesTest, RewritesKnownNodesAndTheSupplyRecordAndCopiesTheRest) {
  const std::string records =
      "12,0,3,1,0,0,2\r\n"
      " 1 , 1 , 1 , 1 , 0 , 1 , 1 \r\n"
      "2,5,5,5,9999,5,5\r\n"
      "77, 5, 5, 5, 1111, 5, 5\r\n"
      "3,6,6,6,2222,6,6\r\n";
  f.Write("P1.VRK",
          Project(" 5 , 2.4", records, 2, "60.5, 1, 2, 3, 9, 9\r\n") + "AFTER THE TRAILER\r\n");
  ASSERT_TRUE(Update().returned);
  const std::string want = Project(" 5 , 2.4",
                                   " 12 , 0 , 3 , 1 , 725 , 0 , 2 \r\n"
                                   " 1 , 1 , 1 , 1 , 5650 , 1 , 1 \r\n"
                                   " 2 , 5 , 5 , 5 , 4567 , 5 , 5 \r\n"
                                   " 77 , 5 , 5 , 5 , 1111 , 5 , 5 \r\n"
                                   " 3 , 6 , 6 , 6 , 2222 , 6 , 6 \r\n",
                                   2, " 60.5 , 1 , 2 , 3 , 1234 , 57 \r\n");
  EXPECT_EQ(f.Read("P1.VRK"), want);
  EXPECT_FALSE(f.Exists("VORK.TMP"));
  EXPECT_EQ(f.run.results.SupplyFlowRounded, 1234);
  EXPECT_EQ(f.run.results.SupplyPressureRounded, 57);
  EXPECT_EQ(f.run.results.PressureWarning, 0);
  EXPECT_EQ(f.keys.waits(), 0);
}

TEST_F(PressureEstimatesTest, WithoutARecordOfSupplyOneTheSupplyFiguresAreZeroAndBlocksMayBeEmpty) {
  f.Write("P1.VRK", Project("1,0", "2,0,0,0,0,0,0\r\n", 0, "1.5,7,7,7,9,9\r\n"));
  ASSERT_TRUE(Update().returned);
  EXPECT_EQ(f.Read("P1.VRK"), Project("1,0", " 2 , 0 , 0 , 0 , 4567 , 0 , 0 \r\n", 0,
                                      " 1.5 , 7 , 7 , 7 , 0 , 0 \r\n"));
}

struct ClampCase {
  const char* what;
  std::vector<float> pressures;  // of nodes 2 and 4, in record order
  std::vector<int> fields;
  const char* warning;
};

TEST_F(PressureEstimatesTest, PressuresBeyondTheFieldAreClampedAndTheKindMetLastIsWarned) {
  const ClampCase cases[] = {
      {"327.67 fits", {327.67f}, {32767}, ""},
      {"327.68 does not", {327.68f}, {32767}, "WARNING.  RESIDUAL PRESSURE(S) ARE TOO HIGH"},
      {"zero counts as negative", {0.0f}, {0}, "WARNING.  NEGATIVE RESIDUAL PRESSURE(S)"},
      {"0.004 rounds to zero unwarned", {0.004f}, {0}, ""},
      {"high then negative",
       {400.0f, -3.0f},
       {32767, 0},
       "WARNING.  NEGATIVE RESIDUAL PRESSURE(S)"},
      {"negative then high",
       {-3.0f, 400.0f},
       {0, 32767},
       "WARNING.  RESIDUAL PRESSURE(S) ARE TOO HIGH"},
  };
  for (const ClampCase& c : cases) {
    RunFixture g;
    g.run.params.ProjectPath = "P1";
    g.run.net.Elements = ElementTable(4);
    std::string records;
    std::string want;
    for (size_t i = 0; i < c.pressures.size(); ++i) {
      const float node = 2.0f + 2.0f * static_cast<float>(i);
      g.run.net.Elements.At(static_cast<int>(i + 1), 1) = node;
      g.run.net.Elements.At(static_cast<int>(i + 1), 6) = c.pressures[i] + 10.0f;
      g.run.net.Elements.At(static_cast<int>(i + 1), 7) = 10.0f;
      const std::string n = std::to_string(static_cast<int>(node));
      records += n + ",0,0,0,1,0,0\r\n";
      want += " " + n + " , 0 , 0 , 0 , " + std::to_string(c.fields[i]) + " , 0 , 0 \r\n";
    }
    g.run.net.Values.RowCount = static_cast<int16_t>(c.pressures.size());
    g.run.net.Values.DesignNode = 99;
    g.run.net.Values.SupplyNode1 = 98;
    const std::string counts = std::to_string(c.pressures.size()) + ",0";
    g.Write("P1.VRK", Project(counts, records, 0, "0,0,0,0,0,0\r\n"));
    g.keys.Type('K');
    ASSERT_TRUE(EndingOf([&] { UpdatePressureEstimates(g.run); }).returned) << c.what;
    EXPECT_EQ(g.Read("P1.VRK"), Project(counts, want, 0, " 0 , 0 , 0 , 0 , 0 , 0 \r\n")) << c.what;
    const bool warned = *c.warning != '\0';
    EXPECT_EQ(g.keys.waits(), warned ? 1 : 0) << c.what;
    if (warned) {
      EXPECT_EQ(g.run.console.MessageText, c.warning) << c.what;
    }
  }
}

// Copied lines keep every byte: a lone line feed in a file of carriage-return lines is part of
// its line, the sixth trailer line included. A file of line-feed lines reads as well.
TEST_F(PressureEstimatesTest, CopiedLinesKeepALoneLineFeedAndLineFeedFilesReadToo) {
  const std::string record = "2,0,0,0,0,0,0";
  const std::string rewritten = " 2 , 0 , 0 , 0 , 4567 , 0 , 0 ";
  const std::string supply = " 0 , 0 , 0 , 0 , 0 , 0 ";
  const auto file = [&](const char* end, const std::string& node, const std::string& sup,
                        const std::string& odd) {
    std::string text;
    for (const std::string& line : {std::string("P1,JOB,1,1,END"), "BLOCK" + odd + "ONE", node,
                                    std::string("MIDDLE"), std::string("B2"), std::string("A"),
                                    std::string("B"), sup, std::string("T1"), std::string("T2"),
                                    std::string("T3"), std::string("T4"), std::string("T5"),
                                    "T6" + odd + "END"}) {
      text += line + end;
    }
    return text;
  };
  f.Write("P1.VRK", file("\r\n", record, "0,0,0,0,0,0", "\n"));
  ASSERT_TRUE(Update().returned);
  EXPECT_EQ(f.Read("P1.VRK"), file("\r\n", rewritten, supply, "\n"));

  f.Write("P1.VRK", file("\n", record, "0,0,0,0,0,0", " "));
  ASSERT_TRUE(Update().returned);
  EXPECT_EQ(f.Read("P1.VRK"), file("\r\n", rewritten, supply, " "));
}

TEST_F(PressureEstimatesTest, AMissingProjectFileStopsTheRunNamingIt) {
  const testing::Ending ending = Update();
  ASSERT_TRUE(ending.end.has_value());
  EXPECT_EQ(ending.end->kind, RunEndKind::kMissingFile);
  EXPECT_EQ(ending.end->name, "P1.VRK");
}

struct BadProjectCase {
  const char* what;
  std::string project;
  int16_t fault;
};

TEST_F(PressureEstimatesTest, AProjectFileOffTheLayoutFaultsAndStaysAsItWas) {
  const std::string good_record = "2,0,0,0,0,0,0\r\n";
  const std::string supply = "0,0,0,0,0,0\r\n";
  const BadProjectCase cases[] = {
      {"three commas in the header", "P1,JOB,1,0\r\n" + good_record, kFaultIllegalCall},
      {"fewer records than counted", "P1,JOB,3,0,END\r\n" + good_record, kFaultInputPastEnd},
      {"supply record cut short", Project("1,0", good_record, 0, supply).substr(0, 60),
       kFaultInputPastEnd},
      {"record value not a number", Project("1,0", "2,0,X,0,0,0,0\r\n", 0, supply),
       kFaultTypeMismatch},
      {"record value beyond 16 bits", Project("1,0", "2,0,40000,0,0,0,0\r\n", 0, supply),
       kFaultOverflow},
      {"supply value beyond 16 bits", Project("1,0", good_record, 0, "0,0,0,99999,0,0\r\n"),
       kFaultOverflow},
  };
  f.Write("P1.OUT", "results\r\n");
  for (const BadProjectCase& c : cases) {
    f.Write("P1.VRK", c.project);
    EXPECT_EQ(Update().fault, c.fault) << c.what;
    EXPECT_EQ(f.Read("P1.VRK"), c.project) << c.what;
    EXPECT_EQ(f.Read("P1.OUT"), "results\r\n") << c.what;
  }
}

// Sets or clears the immutable attribute; false where the file system or the user cannot.
bool SetImmutable(const std::filesystem::path& path, bool on) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return done;
}

// The names in the work folder, sorted.
std::vector<std::string> FolderNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A limit on the size of files this process writes (ulimit -f), with the signal that the
// limit would send ignored, as the program does: a write beyond it fails as a full disk does.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

TEST_F(PressureEstimatesTest, AFailingCopyOrRenameLeavesTheOldProjectFileWholeAndNoCopyBehind) {
  const std::string project = Project("1,0", "2,0,0,0,0,0,0\r\n", 0, "0,0,0,0,0,0\r\n");
  const auto copy = TemporaryNameFor(f.Path("P1.VRK"));
  f.Write("P1.VRK", project);
  {  // the copy cannot be created: a folder stands under its name
    std::filesystem::create_directory(copy);
    EXPECT_EQ(Update().fault, kFaultPathFileAccess);
    EXPECT_EQ(f.Read("P1.VRK"), project);
    std::filesystem::remove(copy);
  }
  {  // the disk fills while the copy is written; the next run finds no parameters in a leftover
    const FileSizeLimit limit(64);
    EXPECT_EQ(Update().fault, kFaultDiskFull);
  }
  EXPECT_EQ(f.Read("P1.VRK"), project);
  EXPECT_EQ(FolderNames(f.folder.path()), std::vector<std::string>{"P1.VRK"});
  EXPECT_EQ(FileExists(f.run.drives, "C:VORK.TMP"), 0);
  if (!SetImmutable(f.Path("P1.VRK"), true)) GTEST_SKIP() << "cannot make a file immutable here";
  const testing::Ending ending = Update();  // the rename over the project file is refused
  SetImmutable(f.Path("P1.VRK"), false);
  EXPECT_EQ(ending.fault, kFaultPermissionDenied);
  EXPECT_EQ(f.Read("P1.VRK"), project);
  EXPECT_EQ(FolderNames(f.folder.path()), std::vector<std::string>{"P1.VRK"});
}

// What a killed run left under the copy's name is removed first, never written through.
TEST_F(PressureEstimatesTest, ACopyLeftByAKilledRunIsRemovedBeforeTheNewOneIsWritten) {
  const std::string project = Project("1,0", "2,0,0,0,0,0,0\r\n", 0, "0,0,0,0,0,0\r\n");
  const std::string updated =
      Project("1,0", " 2 , 0 , 0 , 0 , 4567 , 0 , 0 \r\n", 0, " 0 , 0 , 0 , 0 , 0 , 0 \r\n");
  const auto copy = TemporaryNameFor(f.Path("P1.VRK"));
  testing::TempFolder elsewhere;
  const auto victim = elsewhere.path() / "OTHER.VRK";
  testing::WriteHostFile(victim, "another project\r\n");
  for (const bool link : {false, true}) {
    f.Write("P1.VRK", project);
    if (link) {
      std::filesystem::create_symlink(victim, copy);
    } else {
      f.Write(copy.filename().string(), project.substr(0, 20));
      std::filesystem::permissions(copy, std::filesystem::perms::owner_read);
    }
    ASSERT_TRUE(Update().returned) << link;
    EXPECT_EQ(f.Read("P1.VRK"), updated) << link;
    EXPECT_EQ(FolderNames(f.folder.path()), std::vector<std::string>{"P1.VRK"}) << link;
    EXPECT_EQ(testing::ReadHostFile(victim), "another project\r\n") << link;
  }
}

// The owner's read-only mark (no write bit at all) binds here as it does for the user, the
// superuser included; a file replaced keeps the old one's permissions.
TEST_F(PressureEstimatesTest, AReadOnlyProjectFileIsNeverReplacedAndAReplacedOneKeepsItsMode) {
  namespace fs = std::filesystem;
  const std::string project = Project("1,0", "2,0,0,0,0,0,0\r\n", 0, "0,0,0,0,0,0\r\n");
  f.Write("P1.VRK", project);
  fs::permissions(f.Path("P1.VRK"), fs::perms::owner_read | fs::perms::group_read);
  EXPECT_EQ(Update().fault, kFaultPermissionDenied);
  EXPECT_EQ(f.Read("P1.VRK"), project);
  EXPECT_EQ(fs::status(f.Path("P1.VRK")).permissions(), fs::perms::owner_read | fs::perms::group_read);
  EXPECT_EQ(FolderNames(f.folder.path()), std::vector<std::string>{"P1.VRK"});

  const auto mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  fs::permissions(f.Path("P1.VRK"), mode);
  // Run by the superuser on a user's project, the new file stays the user's.
  const bool superuser = ::geteuid() == 0;
  if (superuser) {
    ASSERT_EQ(::chown(f.Path("P1.VRK").c_str(), 4321, 4321), 0);
  }
  ASSERT_TRUE(Update().returned);
  EXPECT_NE(f.Read("P1.VRK"), project);
  EXPECT_EQ(fs::status(f.Path("P1.VRK")).permissions(), mode);
  struct stat status;
  ASSERT_EQ(::stat(f.Path("P1.VRK").c_str(), &status), 0);
  if (superuser) {
    EXPECT_EQ(status.st_uid, 4321u);
    EXPECT_EQ(status.st_gid, 4321u);
  }
}

TEST_F(PressureEstimatesTest, TheCopyIsWrittenBesideAProjectInAnotherFolder) {
  // Drive D is another folder; the project lives in a folder of it, not on the data drive.
  const auto other = f.Path("OTHER");
  std::filesystem::create_directories(other / "JOBS");
  f.run.drives.DriveFolders['D'] = other;
  f.run.params.ProjectPath = "D:\\JOBS\\P1";
  const std::string project = Project("1,0", "2,0,0,0,0,0,0\r\n", 0, "0,0,0,0,0,0\r\n");
  testing::WriteHostFile(other / "JOBS" / "P1.VRK", project);
  ASSERT_TRUE(Update().returned);
  EXPECT_EQ(testing::ReadHostFile(other / "JOBS" / "P1.VRK"),
            Project("1,0", " 2 , 0 , 0 , 0 , 4567 , 0 , 0 \r\n", 0, " 0 , 0 , 0 , 0 , 0 , 0 \r\n"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(other / "JOBS"),
                          std::filesystem::directory_iterator()),
            1);
  EXPECT_FALSE(f.Exists("VORK.TMP"));
}

}  // namespace
}  // namespace vork
