// The files of the work folder the menu program keeps: the project description (the one
// *.toml file of the folder), the project file, the results file and the hand-off files, all
// reached through the drive mapping the calculation uses too.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "files/drives.h"

namespace vork::menu {

// The drives of a folder of its own: names without a drive, and drive C, are found there.
Drives DrivesOfFolder(const std::filesystem::path& folder);

class WorkFolder {
 public:
  explicit WorkFolder(Drives drives) : drives_(std::move(drives)) {}

  // The host path of the project description; a MenuError unless there is exactly one.
  std::filesystem::path DescriptionPath() const;

  // A file named by its DOS name ("C:TREE.VRK", "VORK.DEF"), or none when it is not there.
  std::optional<std::string> Read(const std::string& dos_name) const;
  // Writes a whole file so that at every instant the old or the complete new file is there; a
  // host failure is a MenuError naming the file, and the old file is left as it was.
  void Write(const std::string& dos_name, const std::string& bytes) const;
  void Remove(const std::string& dos_name) const;
  // Which file stands under the name, as text: its device, file number, size and write time.
  // A file put in the name's place, even with the same bytes, gets another stamp; none when
  // nothing is there.
  std::optional<std::string> Stamp(const std::string& dos_name) const;

  // Record 51 of VORK.DEF, or none when the file or the record is not there.
  std::optional<std::string> ReadHandoffRecord() const;
  // Writes the text of record 51 (padded or cut to 28 characters), keeping its last two bytes;
  // makes VORK.DEF when it is missing.
  void WriteHandoffText(const std::string& text) const;

  const Drives& drives() const { return drives_; }

 private:
  Drives drives_;
};

}  // namespace vork::menu
