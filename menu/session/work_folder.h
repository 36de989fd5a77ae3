// The folders the menu program keeps, all reached through the drive mapping the calculation
// uses too. The project's folder (its description, the *.toml file, and the set of its last
// completed calculation: project file, results file, report page) changes only when a
// calculation has completed; the hand-off files stand in the current folder; the calculation
// reads and writes the project file and the results file in a hidden folder of its own, from
// which a completed calculation brings its set back into the project's folder, whole or not at
// all. Tools that only prepare a calculation keep everything in one folder, drive C.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "files/drives.h"

namespace vork::menu {

// One file of the set a completed calculation brings back: its name in the project's folder
// ("TREE.OUT") and its whole content.
struct SetFile {
  std::string name;
  std::string bytes;
};

// The drives of a folder of its own: names without a drive, and drive C, are found there.
Drives DrivesOfFolder(const std::filesystem::path& folder);

class WorkFolder {
 public:
  // Everything in the one folder of drive C.
  explicit WorkFolder(Drives drives);
  // The menu program's own arrangement: the project in `project_folder` (drive P), the hand-off
  // files in the current folder (drive C) and the calculation's files in its hidden folder
  // `.vork` (drive V).
  WorkFolder(Drives drives, const std::filesystem::path& project_folder);

  // "P:TREE.VRK": a file of the project's folder; "V:TREE.VRK": one of the calculation's.
  std::string InProject(const std::string& file) const;
  std::string InCalculation(const std::string& file) const;
  char calculation_drive() const { return calculation_drive_; }
  std::filesystem::path ProjectFolder() const;
  std::filesystem::path CalculationFolder() const;
  // The name the engineer knows a file by in a message: a file of the project's folder by its
  // host path, any other by its DOS name.
  std::string Named(const std::string& dos_name) const;

  // The host path of the project description: the one chosen, else the one *.toml file of the
  // project's folder (a MenuError unless there is exactly one).
  std::filesystem::path DescriptionPath() const;
  // Takes `description`, a file of the project's folder, as the project's description, for a
  // folder that holds the descriptions of several projects.
  void ChooseDescription(const std::filesystem::path& description) { description_ = description; }

  // A file named by its DOS name ("C:TREE.VRK", "VORK.DEF"), or none when it is not there.
  std::optional<std::string> Read(const std::string& dos_name) const;
  // Writes a whole file so that at every instant the old or the complete new file is there; a
  // host failure is a MenuError naming the fault and the file, and the old file is left as it
  // was. A file without write permission is never replaced.
  void Write(const std::string& dos_name, const std::string& bytes) const;
  void Remove(const std::string& dos_name) const;
  // A MenuError when a file stands under the name that the user may not change: it could never
  // be replaced.
  void RequireReplaceable(const std::string& dos_name) const;
  // Which file stands under the name, as text: its device, file number, size and write time.
  // A file put in the name's place, even with the same bytes, gets another stamp; none when
  // nothing is there.
  std::optional<std::string> Stamp(const std::string& dos_name) const;
  // When the file was last written, "2026-12-24 14:05" on the engineer's clock.
  std::optional<std::string> WrittenAt(const std::string& dos_name) const;

  // Lays the calculation's folder down empty: whatever stood under its name (a folder left by
  // an earlier calculation, a link) is removed, never followed.
  void LayCalculationFolder() const;
  // Brings the set into the project's folder: every file written in full to a hidden file
  // created afresh beside its old self and flushed to the disk, and only then each renamed over
  // its old self. Any failure removes what was written and leaves every old file as it was (a
  // rename refused half-way puts back the old files renamed over before it): a MenuError naming
  // the fault and the file. A file of the set whose bytes
  // are those in the folder already is left alone.
  void BringBack(const std::vector<SetFile>& set) const;

  // Record 51 of VORK.DEF, or none when the file or the record is not there.
  std::optional<std::string> ReadHandoffRecord() const;
  // Lays VORK.DEF down afresh with the text of record 51 (padded or cut to 28 characters).
  void WriteHandoffText(const std::string& text) const;

  const Drives& drives() const { return drives_; }

 private:
  void BringBackOne(const std::string& dos_name, const std::string& bytes) const;

  Drives drives_;
  std::optional<std::filesystem::path> description_;
  char project_drive_ = 'C';
  char calculation_drive_ = 'C';
};

}  // namespace vork::menu
