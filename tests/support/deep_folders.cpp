/*
 * Builds and removes folder chains too deep for any single path, working only through directory
 * descriptors. MakeDeepFolders keeps one open descriptor at a time and descends with mkdirat and
 * openat. RemoveDeepFolders hands the top folder's descriptor to EmptyFolder, which recurses with
 * openat and unlinkat. The path strings are built only for the caller; no call past the top
 * receives them.
 */
#include "support/deep_folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace pictavo {
namespace {

// Empties the folder open as `fd` (which it closes) and what is below it.
bool EmptyFolder(int fd) {
  // fdopendir takes over fd, so closedir below closes it; when fdopendir fails, fd is still open
  // and is closed here.
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    close(fd);
    return false;
  }
  bool ok = true;
  while (dirent* entry = readdir(dir)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    struct stat info {};
    // With AT_SYMLINK_NOFOLLOW, a link to a folder is not a folder here, so it is unlinked rather
    // than followed.
    if (fstatat(dirfd(dir), name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
      ok = false;
      continue;
    }
    if (S_ISDIR(info.st_mode)) {
      const int child = openat(dirfd(dir), name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      // ok comes last, so an earlier failure neither skips the recursion nor stops the loop; the
      // remaining entries are still removed.
      ok = child >= 0 && EmptyFolder(child) && ok;
      ok = unlinkat(dirfd(dir), name, AT_REMOVEDIR) == 0 && ok;
    } else {
      ok = unlinkat(dirfd(dir), name, 0) == 0 && ok;
    }
  }
  closedir(dir);
  return ok;
}

}  // namespace

std::vector<std::string> MakeDeepFolders(const std::string& base, std::string_view name,
                                         size_t min_bytes, std::string_view file_name,
                                         std::string_view bytes) {
  std::vector<std::string> chain;
  int fd = open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  std::string path = base;
  if (!path.empty() && path.back() == '/') path.pop_back();
  const std::string folder_name(name);
  // Each pass appends "/" plus the name. For example, a 10-byte base and a 99-byte name with
  // min_bytes 1000 give paths of 110, 210, … bytes, and the loop stops at 1010.
  while (fd >= 0 && (chain.empty() || chain.back().size() < min_bytes)) {
    const int below = mkdirat(fd, folder_name.c_str(), 0755) == 0
                          ? openat(fd, folder_name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                          : -1;
    close(fd);
    fd = below;
    path += "/" + folder_name;
    chain.push_back(path);
  }
  if (fd < 0) return {};
  const std::string file(file_name);
  const int out = openat(fd, file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  close(fd);
  if (out < 0) return {};
  const bool written = write(out, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  close(out);
  if (!written) return {};
  return chain;
}

bool RemoveDeepFolders(const std::string& top) {
  const int fd = open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  return EmptyFolder(fd) && rmdir(top.c_str()) == 0;
}

}  // namespace pictavo
