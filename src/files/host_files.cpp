// Host file operations of the run, every failure turned into a fault with its number.
#include "files/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "common/fault.h"
#include "files/file_layer.h"

namespace vork {
namespace fs = std::filesystem;
namespace {

// A file opened for reading through the layer, as a stream.
std::FILE* OpenForReading(const fs::path& path) {
  errno = 0;
  const int fd = Files().Open(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) RaiseFault(FaultFromErrno(errno));
  std::FILE* file = ::fdopen(fd, "rb");
  if (file == nullptr) {
    const int error = errno;
    Files().Close(fd);
    RaiseFault(FaultFromErrno(error));
  }
  return file;
}

}  // namespace

std::string ReadWholeFile(const Drives& drives, std::string_view dos_name) {
  auto path = FindPlainFile(drives, dos_name);
  if (!path) RaiseFault(kFaultFileNotFound);
  std::FILE* file = OpenForReading(*path);
  std::string bytes;
  // Read in one piece into a string of the file's length, not copied over as a growing string
  // would be; whatever the file holds beyond that length by now is still read, to its end.
  struct stat info;
  if (::fstat(::fileno(file), &info) == 0 && info.st_size > 0) {
    bytes.resize(static_cast<size_t>(info.st_size));
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
  }
  char buffer[65536];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) RaiseFault(kFaultDeviceIo);
  return bytes;
}

TextFileWriter::TextFileWriter(const fs::path& host_path, Create create) : path_(host_path) {
  errno = 0;
  const int flags = create == Create::kReplace ? O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC
                                               : O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  fd_ = Files().Open(host_path.c_str(), flags, 0666);
  if (fd_ < 0) RaiseFault(FaultFromErrno(errno));
}

void TextFileWriter::TakePermissionsOf(const fs::path& original) {
  if (fd_ < 0) RaiseFault(kFaultBadFileNumber);
  struct stat status;
  if (::stat(original.c_str(), &status) != 0) RaiseFault(FaultFromErrno(errno));
  struct stat own;
  if (::fstat(fd_, &own) == 0 && (own.st_uid != status.st_uid || own.st_gid != status.st_gid)) {
    // Only the superuser may give a file away; anyone else keeps it and its group if allowed.
    if (::fchown(fd_, status.st_uid, status.st_gid) != 0) {
      [[maybe_unused]] const int kept_group = ::fchown(fd_, static_cast<uid_t>(-1), status.st_gid);
    }
  }
  if (::fchmod(fd_, status.st_mode & 07777) != 0) RaiseFault(FaultFromErrno(errno));
}

bool UserMayWrite(const fs::path& host_path) {
  struct stat status;
  if (::stat(host_path.c_str(), &status) != 0) return false;
  return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 &&
         Files().Access(host_path.c_str(), W_OK) == 0;
}

TextFileWriter::~TextFileWriter() {
  if (fd_ >= 0) Files().Close(fd_);
}

void TextFileWriter::Write(std::string_view bytes) {
  if (fd_ < 0) RaiseFault(kFaultBadFileNumber);
  while (!bytes.empty()) {
    errno = 0;
    const ssize_t written = Files().Write(fd_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) RaiseFault(errno != 0 ? FaultFromErrno(errno) : kFaultDeviceIo);
    bytes.remove_prefix(static_cast<size_t>(written));
  }
}

void TextFileWriter::WriteLine(std::string_view line) {
  Write(line);
  Write("\r\n");
}

void TextFileWriter::Close(bool sync_to_disk) {
  if (fd_ < 0) return;
  const int fd = fd_;
  fd_ = -1;
  errno = 0;
  if (sync_to_disk && Files().Sync(fd) != 0) {
    const int error = errno;
    Files().Close(fd);
    RaiseFault(FaultFromErrno(error));
  }
  if (Files().Close(fd) != 0) RaiseFault(FaultFromErrno(errno));
}

void ReplaceFileAtomically(const fs::path& replacement, const fs::path& target) {
  if (Files().Rename(replacement.c_str(), target.c_str()) != 0) RaiseFault(FaultFromErrno(errno));
  // Make the new directory entry durable too.
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const int dir = Files().Open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (dir >= 0) {
    Files().Sync(dir);
    Files().Close(dir);
  }
}

std::string ReadRecord(const fs::path& host_path, int record, int size) {
  if (record < 1) RaiseFault(kFaultBadRecordNumber);
  std::FILE* file = OpenForReading(host_path);
  std::string bytes(static_cast<size_t>(size), '\0');
  // A record beyond the end of the file reads as zero bytes, as a random-access file does.
  size_t got = 0;
  if (std::fseek(file, static_cast<long>(record - 1) * size, SEEK_SET) == 0) {
    got = std::fread(bytes.data(), 1, bytes.size(), file);
  }
  (void)got;
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) RaiseFault(kFaultDeviceIo);
  return bytes;
}

void WriteRecord(const fs::path& host_path, int record, std::string_view bytes) {
  if (record < 1) RaiseFault(kFaultBadRecordNumber);
  const int fd = Files().Open(host_path.c_str(), O_WRONLY | O_CLOEXEC, 0);
  if (fd < 0) RaiseFault(FaultFromErrno(errno));
  const off_t offset = static_cast<off_t>(record - 1) * static_cast<off_t>(bytes.size());
  // Writing past the end grows the file; the gap reads as zero bytes.
  const ssize_t written = Files().WriteAt(fd, bytes.data(), bytes.size(), offset);
  const int error = errno;
  if (written != static_cast<ssize_t>(bytes.size())) {
    Files().Close(fd);
    RaiseFault(written < 0 ? FaultFromErrno(error) : kFaultDiskFull);
  }
  if (Files().Close(fd) != 0) RaiseFault(FaultFromErrno(errno));
}

}  // namespace vork
