// DOS names on the host file system through the drive mapping.
#include "files/drives.h"

#include <cctype>
#include <cstdlib>
#include <system_error>
#include <utility>
#include <vector>

#include "common/fault.h"

namespace vork {
namespace fs = std::filesystem;
namespace {

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool SameLetter(char a, char b) {
  return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
}

// One part (name or extension) against its pattern: a star ends the pattern's part.
bool PartMatches(std::string_view pattern, std::string_view part) {
  size_t i = 0;
  for (; i < pattern.size(); ++i) {
    if (pattern[i] == '*') return true;
    if (i >= part.size()) {
      if (pattern[i] != '?') return false;  // a question mark may stand for the blank padding
      continue;
    }
    if (pattern[i] != '?' && !SameLetter(pattern[i], part[i])) return false;
  }
  return i >= part.size();
}

// A name split at its first point: the name part and the extension (empty without a point).
std::pair<std::string_view, std::string_view> SplitAtPoint(std::string_view name) {
  const size_t point = name.find('.');
  if (point == std::string_view::npos) return {name, {}};
  return {name.substr(0, point), name.substr(point + 1)};
}

// The entry of `folder` whose name equals `part` without regard to case, if any; an exact
// match is preferred.
std::optional<fs::path> FindEntry(const fs::path& folder, const std::string& part, bool want_dir) {
  std::error_code ec;
  if (fs::exists(folder / part, ec)) {
    if (fs::is_directory(folder / part, ec) == want_dir) return folder / part;
  }
  const std::string upper = Upper(part);
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (Upper(it->path().filename().string()) != upper) continue;
    if (it->is_directory(ec) == want_dir) return it->path();
  }
  return std::nullopt;
}

}  // namespace

bool DosNameMatches(std::string_view pattern, std::string_view name) {
  const auto [pattern_name, pattern_extension] = SplitAtPoint(pattern);
  const auto [name_part, extension] = SplitAtPoint(name);
  return PartMatches(pattern_name, name_part) && PartMatches(pattern_extension, extension);
}

Drives Drives::FromEnvironment() {
  Drives drives;
  std::error_code ec;
  drives.CurrentDirectory = fs::current_path(ec);
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string variable = std::string("VORK_DRIVE_") + letter;
    if (const char* value = std::getenv(variable.c_str()); value != nullptr && *value != '\0') {
      drives.DriveFolders[letter] = fs::path(value);
    }
  }
  return drives;
}

std::optional<fs::path> Drives::DriveFolder(char letter) const {
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  if (upper < 'A' || upper > 'Z') return std::nullopt;
  if (auto it = DriveFolders.find(upper); it != DriveFolders.end()) return it->second;
  if (upper == 'A' || upper == 'B') return std::nullopt;  // removable, nothing mapped
  return CurrentDirectory;
}

std::optional<HostName> ResolveDosName(const Drives& drives, std::string_view dos_name) {
  std::string_view rest = dos_name;
  fs::path folder = drives.CurrentDirectory;
  if (rest.size() >= 2 && rest[1] == ':') {
    auto drive_folder = drives.DriveFolder(rest[0]);
    if (!drive_folder) return std::nullopt;
    folder = *drive_folder;
    rest.remove_prefix(2);
  }
  // Folders of the name: "\" separated; a leading "\" is the drive's root, which is the
  // drive's folder itself.
  std::vector<std::string> parts;
  std::string part;
  for (char c : rest) {
    if (c == '\\' || c == '/') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  HostName host;
  host.file = part;
  // ".." climbs one folder, but never above the drive's own folder: at a drive's root it stays
  // at the root, so no name from a hand-off file reaches outside the drive.
  std::vector<fs::path> climbed;
  for (const std::string& p : parts) {
    if (p == ".") continue;
    if (p == "..") {
      if (!climbed.empty()) {
        folder = climbed.back();
        climbed.pop_back();
      }
      continue;
    }
    climbed.push_back(folder);
    auto found = FindEntry(folder, p, true);
    folder = found ? *found : folder / p;
  }
  host.folder = folder;
  return host;
}

std::optional<fs::path> FindPlainFile(const Drives& drives, std::string_view dos_name) {
  auto host = ResolveDosName(drives, dos_name);
  if (!host || host->file.empty()) return std::nullopt;
  std::error_code ec;
  const bool pattern = host->file.find_first_of("?*") != std::string::npos;
  const auto plain = [&](const fs::path& p) {
    std::error_code e;
    return fs::is_regular_file(p, e) && p.filename().string()[0] != '.';
  };
  if (!pattern) {
    if (plain(host->Path())) return host->Path();
  }
  for (fs::directory_iterator it(host->folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    if (DosNameMatches(host->file, name) && plain(it->path())) return it->path();
  }
  return std::nullopt;
}

fs::path PathForWriting(const Drives& drives, std::string_view dos_name) {
  auto host = ResolveDosName(drives, dos_name);
  if (!host) RaiseFault(kFaultDeviceUnavailable);
  if (host->file.empty()) RaiseFault(kFaultBadFileName);
  std::error_code ec;
  if (!fs::is_directory(host->folder, ec)) RaiseFault(kFaultPathNotFound);
  if (auto existing = FindEntry(host->folder, host->file, false)) return *existing;
  return host->Path();
}

}  // namespace vork
