// A work folder for the menu program in a temporary folder (drive C and the current folder),
// with a sample copied in and the menu program started there on a given keyboard and screen;
// and whole cycles there: the menu program, then the calculation in this process.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "console/memory_screen.h"
#include "driver/program.h"
#include "driver/run_state.h"
#include "menu/session/menu_session.h"
#include "network_generator.h"
#include "support/run_fixture.h"

namespace vork::menu::testing {

// Keys for the prompts only: the calculation's keyboard polls find nothing waiting, so a key
// meant for the demand-node prompt is not taken by a poll first.
class PromptKeyboard : public Keyboard {
 public:
  explicit PromptKeyboard(std::initializer_list<int16_t> keys) : keys_(keys) {}
  int16_t ReadKeyNoWait() override { return kNoKey; }
  int16_t WaitKey() override {
    if (keys_.empty()) return kKeyEsc;
    const int16_t key = keys_.front();
    keys_.pop_front();
    return key;
  }

 private:
  std::deque<int16_t> keys_;
};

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
    const MenuAction action = MenuSession(work_, console, paged, date_).Run();
    shown_.clear();
    for (const std::string& line : screen.lines()) shown_ += line + "\n";
    return action;
  }

  bool Shown(const std::string& text) const { return shown_.find(text) != std::string::npos; }
  // Shown, with the lines a long message was wrapped into read as one.
  bool Said(const std::string& text) const {
    std::string flat = shown_;
    for (char& c : flat) c = c == '\n' ? ' ' : c;
    return flat.find(text) != std::string::npos;
  }

  static Drives DrivesOf(const std::filesystem::path& folder) {
    Drives drives;
    drives.CurrentDirectory = folder;
    drives.DriveFolders['C'] = folder;
    return drives;
  }

  // The menu program started in the work folder, answering its prompts with `keys`.
  MenuAction Menu(std::initializer_list<int16_t> keys = {}) {
    MemoryScreen screen;
    PromptKeyboard keyboard(keys);
    return RunMenu(keyboard, screen, false);
  }

  // The calculation program on the prepared hand-off files, on `keyboard`; true when it handed
  // back. Its iteration count in iterations_.
  bool Calculate(Keyboard& keyboard, MemoryScreen& screen) {
    auto run = std::make_unique<vork::Run>();
    run->drives = work_.drives();  // the calculation's own folder among them
    run->console.screen = &screen;
    run->console.keyboard = &keyboard;
    const ProgramOutcome outcome = RunProgram(*run);
    iterations_ = run->iter.IterationNumber;
    return !outcome.program.empty();
  }
  bool Calculate(std::initializer_list<int16_t> keys = {}) {
    MemoryScreen screen;
    PromptKeyboard keyboard(keys);
    return Calculate(keyboard, screen);
  }

  // The folder given, in turn, a generated tree of 3,000 nodes and a design-node grid of 2,500,
  // each numbered at random: large enough for the stages' work to be cut in pieces. `check`
  // is called with each network's name, and the folder is emptied after it.
  void ForEachLargeNetwork(const std::function<void(const std::string&)>& check) {
    struct Network {
      netgen::Layout layout;
      int nodes;
      bool design;
    };
    const Network networks[] = {{netgen::Layout::kTree, 3000, false},
                                {netgen::Layout::kGrid, 2500, true}};
    for (const Network& n : networks) {
      netgen::Options options;
      options.layout = n.layout;
      options.nodes = n.nodes;
      options.design_node_mode = n.design;
      options.number_at_random = true;
      vork::testing::WriteHostFile(Path("net.toml"),
                                   netgen::ProjectDescription(netgen::Generate(options)));
      check(std::to_string(n.nodes) + (n.design ? " design" : " plain"));
      std::filesystem::remove_all(folder_.path());
      std::filesystem::create_directory(folder_.path());
    }
  }

  vork::testing::TempFolder folder_;
  Drives drives_ = DrivesOf(folder_.path());
  // The menu program's own arrangement: the project and the hand-off files in the one folder,
  // the calculation's files in its hidden folder.
  WorkFolder work_{drives_, folder_.path()};
  std::string shown_;
  int iterations_ = 0;  // of the last calculation
  // The day of every calculation here: the samples' flow tests are a few months old on it.
  std::string date_ = "2026-12-24";
};

}  // namespace vork::menu::testing
