#include "platform/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>

#include "platform/part_files.h"

namespace pictavo {
namespace {

// The file a path finally names: a symbolic link is resolved, a missing file
// or a dangling link is named by the path itself.
std::string TargetOf(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) == nullptr) return path;
  return resolved;
}

// The folder part of a path with its final "/", or "" for a bare name.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Creates a new temporary file beside `path`; -1 with errno set when none
// could be made. A temporary that becomes a new file is created with 0666,
// so that it gets the mode new files of the process get from the kernel
// itself (umask or a folder's default ACL); one that replaces a file stays
// private until it takes the old file's mode.
int CreateTemporary(const std::string& path, ReplaceWay way, std::string& temporary) {
  const mode_t mode = way == ReplaceWay::kNewFile ? 0666 : 0600;
  constexpr int kAttempts = 100;  // names left by an earlier process of the same id
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    temporary = FolderOf(path) + NewTemporaryFileName();
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool WriteAll(int fd, std::string_view bytes, int& error) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    if (written == 0) {  // no progress and no error: treat as a full disk
      error = ENOSPC;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

std::atomic<NewFileFlush> new_file_flush{NewFileFlush::kEachFile};

// Gives the open file its mode (none: keep the one it was created with),
// writes, flushes (unless `flush` is false) and closes it; false with `error`
// set on the first failure.
bool Fill(int fd, std::optional<mode_t> mode, std::string_view bytes, int& error,
          bool flush = true) {
  bool ok = true;
  if (mode && ::fchmod(fd, *mode) != 0) {
    error = errno;
    ok = false;
  }
  ok = ok && WriteAll(fd, bytes, error);
  // A full disk may show only when the data reaches it.
  if (ok && flush && ::fsync(fd) != 0) {
    error = errno;
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    error = errno;
    ok = false;
  }
  return ok;
}

// The mode the replacing file gets; none keeps the one it was created with.
std::optional<mode_t> ModeFor(const std::string& target, ReplaceWay way) {
  if (way == ReplaceWay::kNewFile) return std::nullopt;  // created with it
  struct stat old_info {};
  if (::stat(target.c_str(), &old_info) == 0 && S_ISREG(old_info.st_mode)) {
    return old_info.st_mode & 07777;
  }
  return std::nullopt;
}

bool Fail(int* error, int value) {
  if (error != nullptr) *error = value;
  return false;
}

}  // namespace

bool ReplaceFile(const std::string& path, std::string_view bytes, ReplaceWay way, int* error) {
  if (path.empty()) return Fail(error, ENOENT);
  const std::string target = way == ReplaceWay::kUpdate ? TargetOf(path) : path;
  std::string temporary;
  const int fd = CreateTemporary(target, way, temporary);
  if (fd < 0) return Fail(error, errno);
  int failure = 0;
  bool ok = Fill(fd, ModeFor(target, way), bytes, failure);
  if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
    failure = errno;
    ok = false;
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    return Fail(error, failure);
  }
  SyncFolderOfFile(target);
  return true;
}

void SetNewFileFlush(NewFileFlush flush) {
  new_file_flush.store(flush, std::memory_order_relaxed);
}

bool WriteNewFile(const std::string& path, std::string_view bytes, int* error) {
  // Created with 0666, the file gets the mode new files of the process get
  // from the kernel itself (umask or a folder's default ACL).
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return Fail(error, errno);
  int failure = 0;
  const bool flush = new_file_flush.load(std::memory_order_relaxed) == NewFileFlush::kEachFile;
  if (!Fill(fd, std::nullopt, bytes, failure, flush)) {
    ::unlink(path.c_str());
    return Fail(error, failure);
  }
  return true;
}

FileReplacement::FileReplacement(const std::string& path, ReplaceWay way) : way_(way) {
  if (path.empty()) {
    error_ = ENOENT;
    return;
  }
  target_ = way == ReplaceWay::kUpdate ? TargetOf(path) : path;
  fd_ = CreateTemporary(target_, way, temporary_);
  if (fd_ < 0) error_ = errno;
}

FileReplacement::~FileReplacement() {
  Abandon();
}

void FileReplacement::Abandon() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
    ::unlink(temporary_.c_str());
  }
}

bool FileReplacement::Write(std::string_view bytes) {
  if (!ok() || fd_ < 0) return false;
  if (WriteAll(fd_, bytes, error_)) return true;
  Abandon();
  return false;
}

bool FileReplacement::Commit() {
  if (!ok() || fd_ < 0) return false;
  const int fd = fd_;
  fd_ = -1;  // Fill closes it
  // A worker leaves the flush to its driver here as for WriteNewFile.
  const bool flush = new_file_flush.load(std::memory_order_relaxed) == NewFileFlush::kEachFile;
  bool done = Fill(fd, ModeFor(target_, way_), {}, error_, flush);
  if (done && ::rename(temporary_.c_str(), target_.c_str()) != 0) {
    error_ = errno;
    done = false;
  }
  if (!done) {
    ::unlink(temporary_.c_str());
    return false;
  }
  if (flush) SyncFolderOfFile(target_);
  return true;
}

void SyncFolderOfFile(const std::string& path) {
  const std::string folder = FolderOf(path);
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool SyncFile(const std::string& path, int* error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Fail(error, errno);
  const bool synced = ::fsync(fd) == 0;
  const int failure = errno;
  ::close(fd);
  return synced || Fail(error, failure);
}

}  // namespace pictavo
