// The project the preparation keeps for the hand-back: taken back whole, and only for the very
// description it was read from.
#include "menu/project/project_cache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "menu/project/project_description.h"
#include "menu/project/supply_curve.h"
#include "menu/session/prepare_calculation.h"
#include "menu_folder_fixture.h"
#include "support/run_fixture.h"

namespace vork::menu {
namespace {

std::string SampleDescription(const std::string& sample) {
  return vork::testing::ReadHostFile(std::filesystem::path(VORK_SOURCE_DIR) / "examples" /
                                     sample / (sample + ".toml"));
}

Project ReadAsTheMenuDoes(const std::string& text) {
  return NetworkForCalculation(ReadProjectDescription(text));
}

// Every sample: supplies with and without flow tests, the curve model, pumps, fittings, design
// bases, the area search.
TEST(ProjectCache, GivesBackTheProjectOfEachSample) {
  for (const char* sample : {"tree", "grid", "design", "closed", "hmd", "pump", "treeflr",
                             "gridflr"}) {
    SCOPED_TRACE(sample);
    const std::string text = SampleDescription(sample);
    const Project read = ReadAsTheMenuDoes(text);
    const std::string bytes = ProjectCacheBytes(read);
    const auto back = ProjectFromCache(bytes, text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(ProjectCacheBytes(*back), bytes);
    EXPECT_EQ(back->description, text);
    EXPECT_EQ(back->title, read.title);
    ASSERT_EQ(back->supplies.size(), read.supplies.size());
    for (size_t i = 0; i < read.supplies.size(); ++i) {
      EXPECT_EQ(back->supplies[i].test.has_value(), read.supplies[i].test.has_value());
      if (read.supplies[i].test) {
        EXPECT_EQ(back->supplies[i].test->date, read.supplies[i].test->date);
      }
    }
    ASSERT_EQ(back->elements.size(), read.elements.size());
    for (size_t i = 0; i < read.elements.size(); ++i) {
      EXPECT_EQ(back->elements[i].fittings.size(), read.elements[i].fittings.size());
      EXPECT_EQ(back->elements[i].calculation_length, read.elements[i].calculation_length);
    }
  }
}

TEST(ProjectCache, ServesNoOtherDescriptionAndNoTornFile) {
  const std::string text = SampleDescription("pump");
  const std::string bytes = ProjectCacheBytes(ReadAsTheMenuDoes(text));
  std::string one_digit_changed = text;
  one_digit_changed[one_digit_changed.find_first_of("0123456789")] ^= 1;
  std::string flipped = bytes;
  flipped[bytes.size() / 2] ^= 0x10;
  const struct {
    const char* what;
    std::string bytes;
    std::string description;
  } cases[] = {
      {"a digit of the description changed", bytes, one_digit_changed},
      {"a blank added to the description", bytes, text + " "},
      {"the description cut short", bytes, text.substr(0, text.size() - 1)},
      {"no bytes", "", text},
      {"only the heading", bytes.substr(0, 40), text},
      {"torn in the middle", bytes.substr(0, bytes.size() / 2), text},
      {"the last byte missing", bytes.substr(0, bytes.size() - 1), text},
      {"a byte more", bytes + "x", text},
      {"a bit flipped", flipped, text},
      {"another file", "VORK.DEF\r\n" + text, text},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(ProjectFromCache(c.bytes, c.description).has_value()) << c.what;
  }
}

using ProjectCacheFolderTest = testing::MenuFolderTest;

// The hand-back takes what the preparation kept, and reads a description changed in between.
TEST_F(ProjectCacheFolderTest, TheHandBackReadsAChangedDescriptionAfresh) {
  CopySample("tree");
  PrepareCalculation(work_);
  ASSERT_TRUE(std::filesystem::exists(work_.CalculationFolder() / "PROJECT.BIN"));

  // Kept with the same description and another title: the title shows the kept one is taken.
  const std::string text = Read("tree.toml");
  Project kept = ReadAsTheMenuDoes(text);
  kept.title = "AS KEPT";
  vork::testing::WriteHostFile(work_.CalculationFolder() / "PROJECT.BIN", ProjectCacheBytes(kept));
  EXPECT_EQ(ReadProject(work_).title, "AS KEPT");

  const std::string old_title = "SMALL TREE SYSTEM - ONE SUPPLY";
  std::string changed = text;
  changed.replace(changed.find(old_title), old_title.size(), "SMALL TREE SYSTEM - EDITED");
  vork::testing::WriteHostFile(Path("tree.toml"), changed);
  EXPECT_EQ(ReadProject(work_).title, "SMALL TREE SYSTEM - EDITED");
}

// A folder that keeps everything in one place gets nothing beside the hand-off files.
TEST_F(ProjectCacheFolderTest, AToolsFolderKeepsNoProjectRead) {
  CopySample("tree");
  PrepareCalculation(WorkFolder(DrivesOf(folder_.path())));
  EXPECT_FALSE(std::filesystem::exists(Path("PROJECT.BIN")));
}

}  // namespace
}  // namespace vork::menu
