// A file layer for tests that makes the host's files fail as a real system would: the disk full
// from the n-th write on, and the permission bits holding for this process as they hold for an
// ordinary user, so that a read-only file or folder refuses the superuser too. In force while
// the object lives. Files written side by side on threads are counted and logged as they come.
#pragma once

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>

#include "files/file_layer.h"

namespace vork::testing {

class FailingFiles : public FileLayer {
 public:
  FailingFiles() : scope_(*this) {}

  // The n-th write (from 1) and every one after it find the disk full; 0: never.
  void DiskFullAtWrite(int n) { full_at_ = n; }
  // The n-th rename (from 1) fails as a folder that no longer takes changes would; 0: never.
  void RenameFailsAt(int n) { rename_fails_at_ = n; }
  int writes() const { return writes_; }
  // Every operation, as "open NAME", "rename FROM TO", ... for a test to read what was done.
  std::string log() const {
    const std::lock_guard<std::mutex> lock(log_mutex_);
    return log_;
  }

  int Open(const char* path, int flags, mode_t mode) override {
    Note("open", path);
    const int access = flags & O_ACCMODE;
    struct stat status;
    const bool exists = ::lstat(path, &status) == 0;
    if (exists && !(flags & O_DIRECTORY)) {
      const mode_t wanted = access == O_RDONLY ? S_IRUSR : S_IWUSR;
      if (!S_ISLNK(status.st_mode) && (status.st_mode & wanted) == 0) return Refuse(EACCES);
    }
    if (!exists && (flags & O_CREAT) && !FolderWritable(path)) return Refuse(EACCES);
    return FileLayer::Open(path, flags, mode);
  }
  ssize_t Write(int fd, const void* data, size_t size) override {
    if (Full()) return Refuse(ENOSPC);
    return FileLayer::Write(fd, data, size);
  }
  ssize_t WriteAt(int fd, const void* data, size_t size, off_t offset) override {
    if (Full()) return Refuse(ENOSPC);
    return FileLayer::WriteAt(fd, data, size, offset);
  }
  int Rename(const char* from, const char* to) override {
    Note("rename", from, to);
    if (++renames_ == rename_fails_at_) return Refuse(EACCES);
    if (!FolderWritable(from) || !FolderWritable(to)) return Refuse(EACCES);
    return FileLayer::Rename(from, to);
  }
  int Unlink(const char* path) override {
    Note("unlink", path);
    struct stat status;
    if (::lstat(path, &status) == 0 && !FolderWritable(path)) return Refuse(EACCES);
    return FileLayer::Unlink(path);
  }
  int Access(const char* path, int mode) override {
    struct stat status;
    if ((mode & W_OK) && ::stat(path, &status) == 0 && (status.st_mode & S_IWUSR) == 0) {
      return Refuse(EACCES);
    }
    return FileLayer::Access(path, mode);
  }

 private:
  static int Refuse(int error) {
    errno = error;
    return -1;
  }
  bool Full() { return ++writes_ >= full_at_ && full_at_ > 0; }
  static bool FolderWritable(const char* path) {
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty()) folder = ".";
    struct stat status;
    return ::stat(folder.c_str(), &status) != 0 || (status.st_mode & S_IWUSR) != 0;
  }
  void Note(const char* what, const char* path, const char* to = nullptr) {
    std::string line = std::string(what) + " " + std::filesystem::path(path).filename().string();
    if (to != nullptr) line += " " + std::filesystem::path(to).filename().string();
    const std::lock_guard<std::mutex> lock(log_mutex_);
    log_ += line + "\n";
  }

  ScopedFileLayer scope_;
  std::atomic<int> full_at_ = 0;
  std::atomic<int> writes_ = 0;
  std::atomic<int> rename_fails_at_ = 0;
  std::atomic<int> renames_ = 0;
  mutable std::mutex log_mutex_;
  std::string log_;
};

}  // namespace vork::testing
