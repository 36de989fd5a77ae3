// Reading and writing the run's files through the drive mapping and the file layer in force.
// Host failures become faults with the error trap's numbers (not found 53, permission 70,
// disk full 61, path 76, ...).
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/text_sink.h"
#include "files/drives.h"

namespace vork {

// The whole content of an existing file (the caller has tested that it is there).
std::string ReadWholeFile(const Drives& drives, std::string_view dos_name);

// A text file being written. Every failure of the host is a fault; the file is closed by the
// destructor on every path, with whatever had been written.
class TextFileWriter final : public TextSink {
 public:
  // kReplace truncates a file of the name; kNew creates the file afresh and faults when
  // anything of the name is there (a link included), so nothing is ever written through a
  // link in its place.
  enum class Create { kReplace, kNew };
  explicit TextFileWriter(const std::filesystem::path& host_path, Create create = Create::kReplace);
  ~TextFileWriter();
  TextFileWriter(const TextFileWriter&) = delete;
  TextFileWriter& operator=(const TextFileWriter&) = delete;

  void Write(std::string_view bytes) override;
  void WriteLine(std::string_view line);  // the line and carriage return, line feed
  // Flushes to the disk and closes; faults if anything failed on the way.
  void Close(bool sync_to_disk = false);
  const std::filesystem::path& path() const { return path_; }
  // Gives the file the permissions of `original` and, where this user may, its owner and group.
  void TakePermissionsOf(const std::filesystem::path& original);

 private:
  std::filesystem::path path_;
  int fd_ = -1;  // through the file layer in force; each Write goes to it whole
};

// Whether the user may change the file: write permission for this process, and at least one
// write bit in its mode, the mark of a read-only file that binds the superuser as well.
bool UserMayWrite(const std::filesystem::path& host_path);

// Puts the file at `replacement` in the place of `target` in one atomic step (both in one
// folder), so that either the old or the complete new file is there at every instant.
void ReplaceFileAtomically(const std::filesystem::path& replacement,
                           const std::filesystem::path& target);

// Fixed-length record file: reads record n (from 1) of `size` bytes, or writes it, growing the
// file when it is shorter.
std::string ReadRecord(const std::filesystem::path& host_path, int record, int size);
void WriteRecord(const std::filesystem::path& host_path, int record, std::string_view bytes);

}  // namespace vork
