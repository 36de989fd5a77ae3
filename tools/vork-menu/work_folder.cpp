// Reading and writing the work folder's files.
#include "work_folder.h"

#include <sys/stat.h>

#include <system_error>

#include "common/fault.h"
#include "driver/run_state.h"
#include "files/host_files.h"
#include "menu_error.h"
#include "text.h"

namespace vork::menu {
namespace fs = std::filesystem;
namespace {

constexpr int kDefinitionRecords = 60;  // VORK.DEF as the menu program lays it out
constexpr char kDefinitionFile[] = "VORK.DEF";

}  // namespace

Drives DrivesOfFolder(const fs::path& folder) {
  Drives drives;
  drives.CurrentDirectory = folder;
  drives.DriveFolders['C'] = folder;
  return drives;
}

fs::path WorkFolder::DescriptionPath() const {
  std::optional<fs::path> found;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(drives_.CurrentDirectory, ec)) {
    if (!entry.is_regular_file() || Upper(entry.path().extension().string()) != ".TOML") continue;
    if (found) throw MenuError("MORE THAN ONE PROJECT DESCRIPTION (*.toml) IN THE WORK FOLDER");
    found = entry.path();
  }
  if (!found) throw MenuError("NO PROJECT DESCRIPTION (*.toml) IN THE WORK FOLDER");
  return *found;
}

std::optional<std::string> WorkFolder::Read(const std::string& dos_name) const {
  if (!FindPlainFile(drives_, dos_name)) return std::nullopt;
  try {
    return ReadWholeFile(drives_, dos_name);
  } catch (const Fault& fault) {
    throw MenuError("CANNOT READ " + dos_name + " (ERROR " + std::to_string(fault.number()) + ")");
  }
}

void WorkFolder::Write(const std::string& dos_name, const std::string& bytes) const {
  // The new content goes to a hidden file beside the old one (no DOS name matches a name that
  // starts with "."), is flushed to the disk, and then takes the old file's place in one step:
  // a full disk or a crash on the way leaves the old file as it was.
  fs::path target;
  fs::path fresh;
  bool old_file_there = false;
  try {
    target = PathForWriting(drives_, dos_name);
    std::error_code ec;
    const fs::file_status old_status = fs::status(target, ec);
    old_file_there = fs::is_regular_file(old_status);
    fresh = target.parent_path() / ("." + target.filename().string() + ".new");
    {
      TextFileWriter file(fresh);
      file.Write(bytes);
      file.Close(true);
    }
    if (old_file_there) fs::permissions(fresh, old_status.permissions(), ec);
    ReplaceFileAtomically(fresh, target);
  } catch (const Fault& fault) {
    std::error_code ec;
    if (!fresh.empty() && !fs::is_directory(fs::symlink_status(fresh, ec))) fs::remove(fresh, ec);
    throw MenuError("CANNOT WRITE " + dos_name + " (ERROR " + std::to_string(fault.number()) + ")" +
                    (old_file_there ? "; " + dos_name + " IS KEPT AS IT WAS" : ""));
  }
}

void WorkFolder::Remove(const std::string& dos_name) const {
  if (const auto path = FindPlainFile(drives_, dos_name)) {
    std::error_code ec;
    fs::remove(*path, ec);
    if (ec) throw MenuError("CANNOT DELETE " + dos_name);
  }
}

std::optional<std::string> WorkFolder::Stamp(const std::string& dos_name) const {
  const auto path = FindPlainFile(drives_, dos_name);
  struct stat status;
  if (!path || ::stat(path->c_str(), &status) != 0) return std::nullopt;
  return std::to_string(status.st_dev) + "," + std::to_string(status.st_ino) + "," +
         std::to_string(status.st_size) + "," + std::to_string(status.st_mtim.tv_sec) + "," +
         std::to_string(status.st_mtim.tv_nsec);
}

std::optional<std::string> WorkFolder::ReadHandoffRecord() const {
  const auto path = FindPlainFile(drives_, kDefinitionFile);
  if (!path) return std::nullopt;
  std::error_code ec;
  if (fs::file_size(*path, ec) <
      static_cast<uintmax_t>(kHandoffRecordNumber) * kHandoffRecordSize) {
    return std::nullopt;
  }
  try {
    return ReadRecord(*path, kHandoffRecordNumber, kHandoffRecordSize);
  } catch (const Fault&) {
    throw MenuError("CANNOT READ RECORD 51 OF VORK.DEF");
  }
}

void WorkFolder::WriteHandoffText(const std::string& given) const {
  std::string text = given;
  text.resize(kHandoffTextSize, ' ');
  std::string kept = "  ";
  if (const auto record = ReadHandoffRecord()) kept = record->substr(kHandoffTextSize);
  if (!FindPlainFile(drives_, kDefinitionFile)) {
    Write(kDefinitionFile, std::string(kDefinitionRecords * kHandoffRecordSize, ' '));
  }
  try {
    WriteRecord(*FindPlainFile(drives_, kDefinitionFile), kHandoffRecordNumber, text + kept);
  } catch (const Fault&) {
    throw MenuError("CANNOT WRITE RECORD 51 OF VORK.DEF");
  }
}

}  // namespace vork::menu
