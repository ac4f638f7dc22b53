/*
 * Answers existence and size questions with stat, and reads a whole regular file through a single
 * descriptor.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pictavo {
namespace {

std::optional<struct stat> StatOf(const std::string& path) {
  struct stat info {};
  // An empty path gives nothing without calling stat.
  if (path.empty() || stat(path.c_str(), &info) != 0) return std::nullopt;
  return info;
}

}  // namespace

std::optional<int64_t> FileSize(const std::string& path) {
  auto info = StatOf(path);
  if (!info || !S_ISREG(info->st_mode)) return std::nullopt;
  return static_cast<int64_t>(info->st_size);
}

bool PathExists(const std::string& path) {
  return StatOf(path).has_value();
}

bool FileExists(const std::string& path) {
  auto info = StatOf(path);
  return info && S_ISREG(info->st_mode);
}

std::optional<std::string> ReadRegularFile(const std::string& path, std::string& failure) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    failure = std::strerror(errno);
    return std::nullopt;
  }
  struct stat info {};
  // fstat checks the file that was actually opened, not whatever the path names a moment later.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    failure = "it is not a regular file";
    close(fd);
    return std::nullopt;
  }
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    // A read interrupted by a signal is retried.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      failure = std::strerror(errno);
      close(fd);
      return std::nullopt;
    }
    // Reading goes on until read returns zero rather than stopping at st_size, so a file that
    // grows or shrinks while open is returned as it was read.
    if (got == 0) break;
    bytes.append(buffer, static_cast<size_t>(got));
  }
  close(fd);
  return bytes;
}

}  // namespace pictavo
