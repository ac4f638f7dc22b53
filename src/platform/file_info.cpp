/*
 * Turns stat, opendir/readdir, mkdir, utimensat and getcwd into optional results or booleans. The
 * overloads with `failure` put the reason into words. Each call follows symbolic links.
 */
#include "platform/file_info.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace pictavo {
namespace {

constexpr const char* kPathTooLong = "the path is 4096 bytes or longer";

// The nanosecond part of the modification time comes from st_mtim, so two files changed within the
// same second can still be told apart.
FileInfo InfoOf(const struct stat& st) {
  FileInfo info;
  info.isFolder = S_ISDIR(st.st_mode);
  info.isRegular = S_ISREG(st.st_mode);
  info.size = static_cast<int64_t>(st.st_size);
  info.device = static_cast<uint64_t>(st.st_dev);
  info.inode = static_cast<uint64_t>(st.st_ino);
  info.mtimeSeconds = static_cast<int64_t>(st.st_mtim.tv_sec);
  info.mtimeNanos = static_cast<int64_t>(st.st_mtim.tv_nsec);
  return info;
}

}  // namespace

// Delegates to the overload with a reason and discards that reason.
std::optional<FileInfo> StatPath(const std::string& path) {
  std::string ignored;
  return StatPath(path, ignored);
}

std::optional<FileInfo> StatPath(const std::string& path, std::string& failure) {
  // An empty path is refused before stat is called.
  if (path.empty()) {
    failure = "the path is empty";
    return std::nullopt;
  }
  if (PathTooLong(path)) {
    failure = kPathTooLong;
    return std::nullopt;
  }
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    // ENOTDIR, where a part of the path is not a folder, is reported as "does not exist" as well.
    if (errno == ENOENT || errno == ENOTDIR) {
      failure = "the file does not exist";
    } else {
      failure = std::string("the file cannot be looked at: ") + std::strerror(errno);
    }
    return std::nullopt;
  }
  return InfoOf(st);
}

bool IsFolder(const std::string& path) {
  auto info = StatPath(path);
  return info && info->isFolder;
}

std::optional<std::vector<std::string>> ListFolder(const std::string& folder) {
  std::string ignored;
  return ListFolder(folder, ignored);
}

std::optional<std::vector<std::string>> ListFolder(const std::string& folder,
                                                   std::string& failure) {
  if (PathTooLong(folder)) {
    failure = kPathTooLong;
    return std::nullopt;
  }
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) {
    failure = std::string("the folder cannot be read: ") + std::strerror(errno);
    return std::nullopt;
  }
  std::vector<std::string> names;
  for (;;) {
    // readdir returns null both at the end and on error, and only errno tells the two apart, so
    // errno is cleared before each call.
    errno = 0;
    dirent* entry = readdir(dir);
    if (entry == nullptr) break;
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    names.emplace_back(entry->d_name);
  }
  // A listing cut short (an I/O error) would leave files out unnoticed.
  if (errno != 0) {
    failure = std::string("the folder cannot be read: ") + std::strerror(errno);
    closedir(dir);
    return std::nullopt;
  }
  closedir(dir);
  // std::string compares as unsigned bytes, which is the byte order wanted.
  std::sort(names.begin(), names.end());
  return names;
}

bool MakeFolder(const std::string& path) {
  // The mode 0777 is still narrowed by the process umask.
  return mkdir(path.c_str(), 0777) == 0;
}

bool SetModificationTime(const std::string& path, int64_t seconds, int64_t nanos) {
  timespec times[2];
  times[0].tv_sec = 0;
  // With UTIME_OMIT the access time's tv_sec is ignored. Flags 0 follow a symbolic link to its
  // target.
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = static_cast<time_t>(seconds);
  times[1].tv_nsec = static_cast<long>(nanos);
  return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

std::string CurrentFolder() {
  char buffer[PATH_MAX];
  // getcwd fails when the folder's path does not fit in PATH_MAX bytes, or when the folder is
  // gone.
  if (getcwd(buffer, sizeof buffer) == nullptr) return {};
  std::string folder(buffer);
  // The root "/" already ends in a slash and is left unchanged.
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace pictavo
