// A file written under a temporary name and then renamed into place: the name taken from the
// file it stands in for, a leftover of a killed run removed before writing, and the file
// removed again on every way out that does not rename it, a signal that ends the run included.
#pragma once

#include <filesystem>

namespace vork {

// The temporary name beside `target`: hidden (no DOS name matches a name starting with "."),
// so a leftover is never found as any of the run's input files.
std::filesystem::path TemporaryNameFor(const std::filesystem::path& target);

class TemporaryFile {
 public:
  // Removes whatever a killed run left under the name (a link is removed, never followed).
  // A folder of the name, or one that cannot be removed, is a fault.
  explicit TemporaryFile(std::filesystem::path path);
  // Removes the file unless it was kept.
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The file has been renamed into place: nothing is left to remove.
  void Kept();

 private:
  std::filesystem::path path_;
  bool kept_ = false;
};

// Removes the temporary file being written, if any. Safe inside a signal handler.
void RemoveTemporaryFileNow();

}  // namespace vork
