// DOS file names on the host: a drive letter L is the folder named by VORK_DRIVE_L; without
// one, the fixed drives C to Z are the current directory and the removable drives A and B
// cannot be used. "\" separates folders, names match without regard to case, and "?" and "*"
// in the last part match as patterns.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vork {

struct Drives {
  std::filesystem::path CurrentDirectory;             // where names without a drive are found
  std::map<char, std::filesystem::path> DriveFolders;  // upper-case letter -> folder

  // The mapping taken from the environment (VORK_DRIVE_A ... VORK_DRIVE_Z) and the working
  // directory of the process.
  static Drives FromEnvironment();

  // The folder standing for a drive letter, or none when the drive cannot be used.
  std::optional<std::filesystem::path> DriveFolder(char letter) const;
};

// A DOS name taken apart: its folder on the host (existing folders matched without regard to
// case) and its last part as written.
struct HostName {
  std::filesystem::path folder;
  std::string file;  // may hold "?" and "*"
  std::filesystem::path Path() const { return folder / file; }
};

// DOS matching of a name's last part, without regard to case: the pattern and the name are
// each taken as a name part and an extension (split at the first point); "?" stands for one
// character, or for none at the end of its part, and "*" for the rest of its part.
bool DosNameMatches(std::string_view pattern, std::string_view name);

// Resolves a DOS name; none when its drive cannot be used. The folder may not exist.
std::optional<HostName> ResolveDosName(const Drives& drives, std::string_view dos_name);

// The host path of an existing plain file (matched without regard to case, patterns allowed;
// directories and names starting with "." never match), or none.
std::optional<std::filesystem::path> FindPlainFile(const Drives& drives, std::string_view dos_name);

// The host path at which a file of this DOS name is to be created: an existing file of the name
// in any case, else the name as written. Faults: drive unusable 68, folder missing 76.
std::filesystem::path PathForWriting(const Drives& drives, std::string_view dos_name);

}  // namespace vork
