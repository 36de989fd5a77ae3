// A work folder for the menu program in a temporary folder (drive C and the current folder),
// with a sample copied in and the menu program started there on a given keyboard and screen.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "console/memory_screen.h"
#include "menu_session.h"
#include "support/run_fixture.h"

namespace vork::menu::testing {

class MenuFolderTest : public ::testing::Test {
 protected:
  std::filesystem::path Path(const std::string& name) const { return folder_.path() / name; }
  std::string Read(const std::string& name) const {
    return vork::testing::ReadHostFile(Path(name));
  }

  void CopySample(const std::string& name) {
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(VORK_SOURCE_DIR) / "examples" / name)) {
      std::filesystem::copy_file(entry.path(), Path(entry.path().filename().string()));
    }
  }

  // The menu program started in the work folder; the lines it wrote as plain lines, as one
  // text, in shown_.
  MenuAction RunMenu(Keyboard& keyboard, MemoryScreen& screen, bool paged) {
    Console console;
    console.screen = &screen;
    console.keyboard = &keyboard;
    const MenuAction action = MenuSession(work_, console, paged).Run();
    shown_.clear();
    for (const std::string& line : screen.lines()) shown_ += line + "\n";
    return action;
  }

  bool Shown(const std::string& text) const { return shown_.find(text) != std::string::npos; }

  static Drives DrivesOf(const std::filesystem::path& folder) {
    Drives drives;
    drives.CurrentDirectory = folder;
    drives.DriveFolders['C'] = folder;
    return drives;
  }

  vork::testing::TempFolder folder_;
  Drives drives_ = DrivesOf(folder_.path());
  WorkFolder work_{drives_};
  std::string shown_;
};

}  // namespace vork::menu::testing
