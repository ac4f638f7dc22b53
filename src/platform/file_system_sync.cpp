/*
 * Keeps one open folder descriptor per device and runs syncfs on each of them. The descriptors are
 * closed in the destructor.
 */
#include "platform/file_system_sync.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace pictavo {

FileSystemSync::~FileSystemSync() {
  for (const auto& [device, fd] : folders_) ::close(fd);
}

bool FileSystemSync::Watch(const std::string& folder) {
  // An empty folder name means the current folder.
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    ::close(fd);
    return false;
  }
  // A later folder on a device already watched is closed, and the call still succeeds.
  if (!folders_.emplace(info.st_dev, fd).second) ::close(fd);
  return true;
}

bool FileSystemSync::SyncAll(int* error) {
  bool ok = true;
  for (const auto& [device, fd] : folders_) {
    // Every file system is flushed even after a failure; only the first errno is kept.
    if (::syncfs(fd) != 0 && ok) {
      ok = false;
      if (error != nullptr) *error = errno;
    }
  }
  return ok;
}

}  // namespace pictavo
