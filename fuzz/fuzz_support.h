// What the fuzz targets share: a work folder of their own standing for every drive, a run wired
// to an in-memory screen and a keyboard that answers Esc to every wait, and the splitting of one
// input into the several files a target lays down.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/memory_screen.h"
#include "console/scripted_keyboard.h"
#include "driver/run_state.h"

namespace vork::fuzz {

// Between the files of one input.
inline constexpr std::string_view kFileSeparator = "\n=====\n";

inline std::vector<std::string> SplitFiles(const uint8_t* data, size_t size, size_t count) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> files;
  while (files.size() + 1 < count) {
    const size_t at = rest.find(kFileSeparator);
    if (at == std::string_view::npos) break;
    files.emplace_back(rest.substr(0, at));
    rest.remove_prefix(at + kFileSeparator.size());
  }
  files.emplace_back(rest);
  files.resize(count);
  return files;
}

// The work folder of this process, emptied for each input; removed when the process ends.
class FuzzFolder {
 public:
  static FuzzFolder& Get() {
    static FuzzFolder folder;
    return folder;
  }
  const std::filesystem::path& path() const { return path_; }
  void Empty() const {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(path_, ec)) {
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
      std::filesystem::remove_all(entry.path(), ec);
    }
  }
  void Write(const std::string& name, std::string_view bytes) const {
    std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(path_, ec)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

 private:
  FuzzFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vork-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~FuzzFolder() {
    std::error_code ec;
    Empty();
    std::filesystem::remove_all(path_, ec);
  }
  std::filesystem::path path_;
};

// A run on the fuzz folder: drive C and the current directory, with DataDrive and ProgramDrive
// C until record 51 says otherwise.
struct FuzzRun {
  FuzzRun() {
    run.drives.CurrentDirectory = FuzzFolder::Get().path();
    run.drives.DriveFolders['C'] = FuzzFolder::Get().path();
    run.console.screen = &screen;
    run.console.keyboard = &keys;
    run.ProgramDrive = "C";
    run.DataDrive = "C";
  }
  MemoryScreen screen;
  ScriptedKeyboard keys;
  Run run;
};

// A finding the sanitizers cannot see: the target's own check failed.
[[noreturn]] inline void Broken(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

}  // namespace vork::fuzz
