// File presence, the missing-file stop and silent deletion.
#include "files/file_presence.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include "common/run_end.h"
#include "files/drives.h"

namespace vork {
namespace fs = std::filesystem;
namespace {

constexpr uint8_t kDosFileNotFound = 2;
constexpr uint8_t kDosPathNotFound = 3;

}  // namespace

int16_t ProbeDrive(const Drives& drives, int16_t drive) {
  const char letter = static_cast<char>('A' + drive - 1);
  auto folder = drives.DriveFolder(letter);
  if (!folder) return -1;
  // The drive can be used when its folder can be read; nothing is ever asked of the user.
  std::error_code ec;
  if (!fs::is_directory(*folder, ec)) return -1;
  if (::access(folder->c_str(), R_OK | X_OK) != 0) return -1;
  return 0;
}

uint8_t FindFirstFile(const Drives& drives, std::string_view pattern, std::string& name_found) {
  auto host = ResolveDosName(drives, pattern);
  std::error_code ec;
  if (!host || !fs::is_directory(host->folder, ec)) return kDosPathNotFound;
  auto found = FindPlainFile(drives, pattern);
  if (!found) return kDosFileNotFound;
  std::string name = found->filename().string();
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  name_found = name.substr(0, 12);
  return 0;
}

int16_t FileExists(const Drives& drives, std::string_view dos_name) {
  // Only an upper-case A or B is taken for a removable drive to be probed first.
  if (dos_name.size() >= 2 && dos_name[1] == ':' && (dos_name[0] == 'A' || dos_name[0] == 'B')) {
    if (ProbeDrive(drives, static_cast<int16_t>(dos_name[0] - 64)) == -1) return 0;
  }
  std::string name_found(14, ' ');
  return FindFirstFile(drives, dos_name, name_found) == 0 ? -1 : 0;
}

void MissingFileStop(std::string_view dos_name) {
  throw RunEnd{RunEndKind::kMissingFile, std::string(dos_name), {}};
}

void RequireFile(const Drives& drives, std::string_view dos_name) {
  if (!FileExists(drives, dos_name)) MissingFileStop(dos_name);
}

int16_t DeleteFile(const Drives& drives, std::string_view dos_name) {
  auto path = FindPlainFile(drives, dos_name);
  if (!path) return kDosFileNotFound;
  if (std::remove(path->c_str()) != 0) return static_cast<int16_t>(errno & 0xFF);
  return 0;
}

}  // namespace vork
