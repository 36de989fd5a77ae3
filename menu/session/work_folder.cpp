// Reading and writing the menu program's files, and bringing a calculation's set back.
#include "menu/session/work_folder.h"

#include <sys/stat.h>

#include <ctime>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <system_error>
#include <tuple>
#include <utility>

#include "common/fault.h"
#include "files/file_layer.h"
#include "files/handoff_record.h"
#include "files/host_files.h"
#include "menu/common/menu_error.h"
#include "menu/common/own_thread.h"
#include "menu/common/text.h"
#include "menu/session/fault_words.h"

namespace vork::menu {
namespace fs = std::filesystem;
namespace {

constexpr int kDefinitionRecords = 60;  // VORK.DEF as the menu program lays it out
constexpr char kDefinitionFile[] = "VORK.DEF";
constexpr char kProjectDrive = 'P';
constexpr char kCalculationDrive = 'V';
constexpr char kCalculationFolder[] = ".vork";

// A new file written whole beside the file it is to replace, under the hidden name
// ".NAME.new" (no DOS name matches a name that starts with "."): whatever a killed run left
// there is removed first (a link is removed, never followed), and the file is created afresh
// with O_EXCL and O_NOFOLLOW, so nothing is ever written through a link. Flushed to the disk
// and given the old file's permissions; removed again unless it was put in the old one's place.
class HiddenCopy {
 public:
  HiddenCopy(const fs::path& target, const std::string& bytes)
      : target_(target), path_(Hidden(target, ".new")) {
    if (Files().Unlink(path_.c_str()) != 0 && errno != ENOENT) RaiseFault(FaultFromErrno(errno));
    TextFileWriter file(path_, TextFileWriter::Create::kNew);
    created_ = true;
    try {
      file.Write(bytes);
      std::error_code ec;
      if (fs::is_regular_file(target_, ec)) file.TakePermissionsOf(target_);
      file.Close(true);
    } catch (const Fault&) {
      Files().Unlink(path_.c_str());  // a constructor that fails has no destructor run
      throw;
    }
  }
  // Removes the new file unless it was placed, and the old one's second name once the new
  // one has kept its place.
  ~HiddenCopy() {
    if (created_ && !placed_) Files().Unlink(path_.c_str());
    if (has_old_) Files().Unlink(old_.c_str());
  }
  HiddenCopy(const HiddenCopy&) = delete;
  HiddenCopy& operator=(const HiddenCopy&) = delete;

  // Puts the new file in the old one's place. The old file keeps a second name (".NAME.old",
  // a link to the same bytes) until the whole set has its place, so that TakeBack can undo it.
  void Place() {
    std::error_code ec;
    if (fs::is_regular_file(fs::symlink_status(target_, ec))) {
      old_ = Hidden(target_, ".old");
      if (Files().Unlink(old_.c_str()) != 0 && errno != ENOENT) RaiseFault(FaultFromErrno(errno));
      // A file system without links: the old file cannot be kept aside, the new one still goes.
      has_old_ = Files().Link(target_.c_str(), old_.c_str()) == 0;
      had_old_ = true;
    }
    ReplaceFileAtomically(path_, target_);
    placed_ = true;
  }
  // Puts the old file back where a later file of the set failed to take its place, or removes
  // the new one where there was none.
  void TakeBack() {
    if (!placed_) return;
    if (has_old_) {
      if (Files().Rename(old_.c_str(), target_.c_str()) == 0) has_old_ = false;
    } else if (!had_old_) {
      Files().Unlink(target_.c_str());
    }
  }

 private:
  static fs::path Hidden(const fs::path& target, const char* ending) {
    return target.parent_path() / ("." + target.filename().string() + ending);
  }

  fs::path target_;
  fs::path path_;
  fs::path old_;
  bool created_ = false;
  bool placed_ = false;
  bool had_old_ = false;  // a file stood under the name
  bool has_old_ = false;  // and it is kept under its second name
};

// The hidden copies of the set's changed files, each written and flushed on a thread of its own
// (the page, the JSON and the results file some 19 MB at 10,000 nodes, which the system takes
// in faster side by side). Every copy is waited for; where one fails, those made are dropped
// (their destructors remove them) and the fault of the first failed in the set's order is
// raised, `named` and `old_file_there` then telling its file. Where no thread can be had the
// copies are written here in turn.
std::vector<std::unique_ptr<HiddenCopy>> WriteHiddenCopies(
    const std::vector<const SetFile*>& files, const std::vector<fs::path>& targets,
    const std::vector<std::pair<std::string, bool>>& names, std::string& named,
    bool& old_file_there) {
  const auto write = [&](size_t i) {
    return std::make_unique<HiddenCopy>(targets[i], files[i]->bytes);
  };
  std::vector<std::function<std::unique_ptr<HiddenCopy>()>> writes;
  for (size_t i = 0; i < files.size(); ++i) writes.push_back([&write, i] { return write(i); });
  std::vector<std::future<std::unique_ptr<HiddenCopy>>> writing(files.size());
  for (size_t i = 1; i < files.size(); ++i) writing[i] = OnOwnThread(writes[i]);
  std::vector<std::unique_ptr<HiddenCopy>> copies(files.size());
  std::optional<Fault> first_fault;
  for (size_t i = 0; i < files.size(); ++i) {
    try {
      copies[i] = MadeOrMake(writing[i], writes[i]);
    } catch (const Fault& fault) {
      if (!first_fault) {
        first_fault = fault;
        std::tie(named, old_file_there) = names[i];
      }
    }
  }
  if (first_fault) throw *first_fault;
  return copies;
}

// A file the user may not change is never replaced: the rule of the calculation itself.
void RequireWritable(const fs::path& target, const std::string& named) {
  std::error_code ec;
  if (fs::exists(fs::symlink_status(target, ec)) && !UserMayWrite(target)) {
    throw MenuError(named + " IS WRITE-PROTECTED: IT IS NEVER REPLACED. ALLOW WRITING TO IT, OR " +
                    "MOVE IT ASIDE, TO CALCULATE AGAIN");
  }
}

std::string CannotWrite(int16_t fault, const std::string& named, bool kept) {
  return FaultInWords(fault, "WRITING", named) + (kept ? "; " + named + " IS KEPT AS IT WAS" : "");
}

}  // namespace

Drives DrivesOfFolder(const fs::path& folder) {
  Drives drives;
  drives.CurrentDirectory = folder;
  drives.DriveFolders['C'] = folder;
  return drives;
}

WorkFolder::WorkFolder(Drives drives) : drives_(std::move(drives)) {}

WorkFolder::WorkFolder(Drives drives, const fs::path& project_folder)
    : drives_(std::move(drives)),
      project_drive_(kProjectDrive),
      calculation_drive_(kCalculationDrive) {
  drives_.DriveFolders[kProjectDrive] = project_folder;
  drives_.DriveFolders[kCalculationDrive] = drives_.CurrentDirectory / kCalculationFolder;
}

std::string WorkFolder::InProject(const std::string& file) const {
  return std::string(1, project_drive_) + ":" + file;
}

std::string WorkFolder::InCalculation(const std::string& file) const {
  return std::string(1, calculation_drive_) + ":" + file;
}

fs::path WorkFolder::ProjectFolder() const { return *drives_.DriveFolder(project_drive_); }

fs::path WorkFolder::CalculationFolder() const { return *drives_.DriveFolder(calculation_drive_); }

std::string WorkFolder::Named(const std::string& dos_name) const {
  if (project_drive_ == calculation_drive_ || dos_name.size() < 2 || dos_name[1] != ':' ||
      Upper(dos_name.substr(0, 1))[0] != project_drive_) {
    return dos_name;
  }
  return (ProjectFolder() / dos_name.substr(2)).string();
}

fs::path WorkFolder::DescriptionPath() const {
  if (description_) return *description_;
  std::optional<fs::path> found;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(ProjectFolder(), ec)) {
    if (!entry.is_regular_file() || Upper(entry.path().extension().string()) != ".TOML") continue;
    if (found) throw MenuError("MORE THAN ONE PROJECT DESCRIPTION (*.toml) IN " + ProjectFolder().string());
    found = entry.path();
  }
  if (!found) throw MenuError("NO PROJECT DESCRIPTION (*.toml) IN " + ProjectFolder().string());
  return *found;
}

std::optional<std::string> WorkFolder::Read(const std::string& dos_name) const {
  if (!FindPlainFile(drives_, dos_name)) return std::nullopt;
  try {
    return ReadWholeFile(drives_, dos_name);
  } catch (const Fault& fault) {
    throw MenuError(FaultInWords(fault.number(), "READING", Named(dos_name)));
  }
}

void WorkFolder::Write(const std::string& dos_name, const std::string& bytes) const {
  BringBackOne(dos_name, bytes);
}

void WorkFolder::Remove(const std::string& dos_name) const {
  if (const auto path = FindPlainFile(drives_, dos_name)) {
    if (Files().Unlink(path->c_str()) != 0 && errno != ENOENT) {
      throw MenuError(FaultInWords(FaultFromErrno(errno), "DELETING", Named(dos_name)));
    }
  }
}

void WorkFolder::RequireReplaceable(const std::string& dos_name) const {
  if (const auto path = FindPlainFile(drives_, dos_name)) RequireWritable(*path, Named(dos_name));
}

std::optional<std::string> WorkFolder::Stamp(const std::string& dos_name) const {
  const auto path = FindPlainFile(drives_, dos_name);
  struct stat status;
  if (!path || ::stat(path->c_str(), &status) != 0) return std::nullopt;
  return std::to_string(status.st_dev) + "," + std::to_string(status.st_ino) + "," +
         std::to_string(status.st_size) + "," + std::to_string(status.st_mtim.tv_sec) + "," +
         std::to_string(status.st_mtim.tv_nsec);
}

std::optional<std::string> WorkFolder::WrittenAt(const std::string& dos_name) const {
  const auto path = FindPlainFile(drives_, dos_name);
  struct stat status;
  if (!path || ::stat(path->c_str(), &status) != 0) return std::nullopt;
  std::tm local{};
  if (localtime_r(&status.st_mtim.tv_sec, &local) == nullptr) return std::nullopt;
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

void WorkFolder::LayCalculationFolder() const {
  if (project_drive_ == calculation_drive_) return;
  const fs::path folder = CalculationFolder();
  std::error_code ec;
  fs::remove_all(folder, ec);  // a link of the name is removed itself, its target is left alone
  if (ec || !fs::create_directory(folder, ec) || ec) {
    throw MenuError("CANNOT LAY DOWN THE CALCULATION'S FOLDER " + folder.string() +
                    (ec ? ": " + Upper(ec.message()) : ""));
  }
}

void WorkFolder::BringBack(const std::vector<SetFile>& set) const {
  std::vector<std::unique_ptr<HiddenCopy>> copies;
  std::vector<std::pair<std::string, bool>> names;  // each copy's file and whether one stood there
  std::string named;
  bool old_file_there = false;
  try {
    std::vector<const SetFile*> changed;
    std::vector<fs::path> targets;
    for (const SetFile& file : set) {
      const std::string dos_name = InProject(file.name);
      named = Named(dos_name);
      const fs::path target = PathForWriting(drives_, dos_name);
      std::error_code ec;
      old_file_there = fs::exists(fs::symlink_status(target, ec));
      // A file the set leaves as it was is not written again; one of another size differs.
      const auto size = fs::file_size(target, ec);
      if (!ec && size == file.bytes.size()) {
        if (const auto old = Read(dos_name); old && *old == file.bytes) continue;
      }
      RequireWritable(target, named);
      changed.push_back(&file);
      targets.push_back(target);
      names.emplace_back(named, old_file_there);
    }
    copies = WriteHiddenCopies(changed, targets, names, named, old_file_there);
    // Every byte of the set is on the disk: the renames change only the folder's entries, and a
    // rename that fails takes the ones before it back.
    try {
      for (size_t i = 0; i < copies.size(); ++i) {
        std::tie(named, old_file_there) = names[i];
        copies[i]->Place();
      }
    } catch (const Fault&) {
      for (auto& copy : copies) copy->TakeBack();
      throw;
    }
  } catch (const Fault& fault) {
    throw MenuError(CannotWrite(fault.number(), named, old_file_there));
  }
}

void WorkFolder::BringBackOne(const std::string& dos_name, const std::string& bytes) const {
  const std::string named = Named(dos_name);
  bool old_file_there = false;
  try {
    const fs::path target = PathForWriting(drives_, dos_name);
    std::error_code ec;
    old_file_there = fs::exists(fs::symlink_status(target, ec));
    RequireWritable(target, named);
    HiddenCopy(target, bytes).Place();
  } catch (const Fault& fault) {
    throw MenuError(CannotWrite(fault.number(), named, old_file_there));
  }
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
  } catch (const Fault& fault) {
    throw MenuError(FaultInWords(fault.number(), "READING RECORD 51 OF", kDefinitionFile));
  }
}

void WorkFolder::WriteHandoffText(const std::string& given) const {
  // Laid down whole each time, never written into whatever stands under the name.
  const std::string text = handoff_record::RecordText(given);
  std::string definition(kDefinitionRecords * kHandoffRecordSize, ' ');
  definition.replace(static_cast<size_t>(kHandoffRecordNumber - 1) * kHandoffRecordSize,
                     kHandoffTextSize, text);
  Write(kDefinitionFile, definition);
}

}  // namespace vork::menu
