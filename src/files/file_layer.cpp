// The host's own file operations, and the layer in force.
#include "files/file_layer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace vork {
namespace {

FileLayer g_host;
FileLayer* g_layer = &g_host;

}  // namespace

int FileLayer::Open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }

ssize_t FileLayer::Write(int fd, const void* data, size_t size) { return ::write(fd, data, size); }

ssize_t FileLayer::WriteAt(int fd, const void* data, size_t size, off_t offset) {
  return ::pwrite(fd, data, size, offset);
}

int FileLayer::Sync(int fd) { return ::fsync(fd); }

int FileLayer::Close(int fd) { return ::close(fd); }

int FileLayer::Rename(const char* from, const char* to) { return std::rename(from, to); }

int FileLayer::Link(const char* existing, const char* name) { return ::link(existing, name); }

int FileLayer::Unlink(const char* path) { return ::unlink(path); }

int FileLayer::Access(const char* path, int mode) { return ::access(path, mode); }

FileLayer& Files() { return *g_layer; }

ScopedFileLayer::ScopedFileLayer(FileLayer& layer) : previous_(g_layer) { g_layer = &layer; }

ScopedFileLayer::~ScopedFileLayer() { g_layer = previous_; }

}  // namespace vork
