// The preparation's work made on threads side by side (the project file read beside the
// checks, its text beside the rows, the project kept for the hand-back beside the hand-off
// files) gives the very files and words one thread gives, and the same first fault where the
// project file and the project are both at fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "menu/common/own_thread.h"
#include "menu_folder_fixture.h"

namespace vork::menu {
namespace {

class PreparationInOneThreadTest : public testing::MenuFolderTest {
 protected:
  // What the engineer sees and every file the preparation lays down, from a folder as the
  // engineer leaves it: no hand-off files and no calculation's folder of an earlier start.
  std::vector<std::string> Prepared(const std::string& project_file) {
    for (const char* name : {"VORK.DEF", "VORK.CAL", "VORK.TMP", "VORKPRJ.STP", ".vork"}) {
      std::filesystem::remove_all(Path(name));
    }
    std::vector<std::string> made = {Menu().calculate ? "calculate" : "refused", shown_};
    const std::string files[] = {"VORK.DEF", "VORK.CAL", "VORK.TMP", ".vork/PROJECT.BIN",
                                 ".vork/" + project_file};
    for (const std::string& name : files) {
      made.push_back(name);
      made.push_back(std::filesystem::exists(Path(name)) ? Read(name) : "(none)");
    }
    return made;
  }

  // The preparation's words and files with threads and on one thread.
  std::vector<std::string> ExpectTheSameInOneThread(const std::string& project_file,
                                                    const std::string& what) {
    const std::vector<std::string> threads = Prepared(project_file);
    std::vector<std::string> one_thread;
    {
      const OnOneThread one;
      one_thread = Prepared(project_file);
    }
    EXPECT_EQ(threads.size(), one_thread.size()) << what;
    for (size_t i = 0; i < threads.size() && i < one_thread.size(); ++i) {
      EXPECT_TRUE(threads[i] == one_thread[i]) << what << ": part " << i << " differs";
    }
    return threads;
  }
};

TEST_F(PreparationInOneThreadTest, SamplesWithTheirProjectFiles) {
  struct Sample {
    const char* name;
    const char* project_file;
  };
  for (const Sample& sample : {Sample{"hmd", "HMD.VRK"}, Sample{"tree", "TREE.VRK"}}) {
    CopySample(sample.name);
    const std::vector<std::string> made =
        ExpectTheSameInOneThread(sample.project_file, sample.name);
    EXPECT_EQ(made[0], "calculate") << sample.name << ": " << made[1];
    std::filesystem::remove_all(folder_.path());
    std::filesystem::create_directory(folder_.path());
  }
}

TEST_F(PreparationInOneThreadTest, GeneratedNetworks) {
  ForEachLargeNetwork([this](const std::string& what) {
    const std::vector<std::string> made = ExpectTheSameInOneThread("NET.VRK", what);
    EXPECT_EQ(made[0], "calculate") << what << ": " << made[1];
  });
}

// A project file without its layout and a project the checks refuse: the project file's fault
// is told, as when the file was read before the checks were made, and nothing is laid down.
TEST_F(PreparationInOneThreadTest, TheProjectFileFaultBeforeTheChecks) {
  std::filesystem::copy_file(
      std::filesystem::path(VORK_SOURCE_DIR) / "tests/menu/projects/not_connected.toml",
      Path("cut.toml"));
  struct Case {
    const char* what;
    const char* project_file;  // none: no project file
    const char* told;
  };
  const Case kCases[] = {
      {"no project file", nullptr, "ARE NOT CONNECTED TO ANY SUPPLY"},
      {"a project file without its header", "NOT A PROJECT FILE\r\n",
       "THE HEADER NEEDS FOUR COMMAS"},
  };
  for (const Case& c : kCases) {
    std::filesystem::remove(Path("CUT.VRK"));
    if (c.project_file != nullptr) vork::testing::WriteHostFile(Path("CUT.VRK"), c.project_file);
    const std::vector<std::string> made = ExpectTheSameInOneThread("CUT.VRK", c.what);
    EXPECT_EQ(made[0], "refused") << c.what;
    EXPECT_NE(made[1].find(c.told), std::string::npos) << c.what << ": " << made[1];
    EXPECT_EQ(made[5], "(none)") << c.what << ": a network file was laid down";
  }
}

}  // namespace
}  // namespace vork::menu
