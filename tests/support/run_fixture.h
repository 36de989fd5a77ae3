// Test support: a run wired to an in-memory screen, a scripted keyboard and a temporary folder
// standing for drive C (and the current directory), with helpers to catch the ways a run ends.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>

#include "common/fault.h"
#include "common/run_end.h"
#include "console/memory_screen.h"
#include "console/scripted_keyboard.h"
#include "driver/run_state.h"
#include "solver/iteration_polls.h"

namespace vork::testing {

class TempFolder {
 public:
  TempFolder() {
    std::random_device seed;
    path_ = std::filesystem::temp_directory_path() /
            ("vork-test-" + std::to_string(::getpid()) + "-" + std::to_string(seed()));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    // Read-only folders made by a test are opened again so they can be removed.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
    }
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline void WriteHostFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::string ReadHostFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// How an action ended: normally, through one of the run's ends, with a fault, or with a stop
// of the calculation from inside it.
struct Ending {
  bool returned = false;
  std::optional<RunEnd> end;
  int16_t fault = 0;
  std::optional<IterationEnd> stop;
};

inline Ending EndingOf(const std::function<void()>& action) {
  Ending ending;
  try {
    action();
    ending.returned = true;
  } catch (const RunEnd& end) {
    ending.end = end;
  } catch (const Fault& fault) {
    ending.fault = fault.number();
  } catch (const IterationStop& stop) {
    ending.stop = stop.end;
  }
  return ending;
}

class RunFixture {
 public:
  RunFixture() {
    run.drives.CurrentDirectory = folder.path();
    run.drives.DriveFolders['C'] = folder.path();
    run.console.screen = &screen;
    run.console.keyboard = &keys;
    // Five different colour pairs, so a test can tell which role wrote a cell.
    run.console.Colours = {ColourPair{7, 0}, ColourPair{14, 1}, ColourPair{12, 0},
                           ColourPair{11, 0}, ColourPair{15, 2}};
    run.ProgramDrive = "C";
    run.DataDrive = "C";
  }

  std::filesystem::path Path(const std::string& name) const { return folder.path() / name; }
  void Write(const std::string& name, const std::string& bytes) const {
    WriteHostFile(Path(name), bytes);
  }
  std::string Read(const std::string& name) const { return ReadHostFile(Path(name)); }
  bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }

  // VORK.EXE and a VORK.DEF of 60 records, so that a hand-back can complete.
  void InstallMenuProgram() const {
    Write("VORK.EXE", "#!/bin/sh\nexit 0\n");
    std::filesystem::permissions(Path("VORK.EXE"), std::filesystem::perms::owner_all);
    std::string records(60 * kHandoffRecordSize, 'x');
    Write("VORK.DEF", records);
  }

  TempFolder folder;
  MemoryScreen screen;
  ScriptedKeyboard keys;
  Run run;
};

}  // namespace vork::testing
