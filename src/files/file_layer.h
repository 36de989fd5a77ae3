// The host's file operations beneath every file the run and the menu program read and write,
// behind one small interface. The host's own calls stand in force; a test puts a layer of its
// own in their place to make the n-th write find a full disk, or a file or folder refuse this
// user as it refuses an ordinary one (the superuser included), with no real full disk and no
// other account.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace vork {

// Each operation as the system call of its name: -1 (with errno set) on failure.
class FileLayer {
 public:
  virtual ~FileLayer() = default;
  virtual int Open(const char* path, int flags, mode_t mode);
  virtual ssize_t Write(int fd, const void* data, size_t size);
  virtual ssize_t WriteAt(int fd, const void* data, size_t size, off_t offset);
  virtual int Sync(int fd);
  virtual int Close(int fd);
  virtual int Rename(const char* from, const char* to);
  virtual int Link(const char* existing, const char* name);
  virtual int Unlink(const char* path);
  virtual int Access(const char* path, int mode);
};

// The layer in force.
FileLayer& Files();

// Puts `layer` in force for the scope's lifetime, then the one before it again.
class ScopedFileLayer {
 public:
  explicit ScopedFileLayer(FileLayer& layer);
  ~ScopedFileLayer();
  ScopedFileLayer(const ScopedFileLayer&) = delete;
  ScopedFileLayer& operator=(const ScopedFileLayer&) = delete;

 private:
  FileLayer* previous_;
};

}  // namespace vork
