/*
 * Picks the lock file that keeps a second instance from running and holds an exclusive flock on
 * it. InstanceLockCandidates lists the $XDG_RUNTIME_DIR path first and the per-user /tmp name
 * second. Take walks that list, and only a taken lock moves into the returned LockAttempt;
 * destroying that InstanceLock closes its descriptor and drops the lock.
 */
#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/ascii_text.h"

namespace pictavo {
namespace {

// "Pictavo 3.1" -> "pictavo-3.1".
std::string LockName(std::string_view title) {
  std::string name = LowerAscii(title);
  for (char& c : name) {
    if (c == ' ') c = '-';
  }
  return name;
}

std::string TmpLockPath(std::string_view title) {
  // The user id keeps users who share /tmp apart: title "Pictavo 3.1" and uid 1000 give
  // "/tmp/pictavo-3.1-1000.lock".
  return "/tmp/" + LockName(title) + "-" + std::to_string(getuid()) + ".lock";
}

}  // namespace

std::string InstanceLockPath(std::string_view title) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime) {
    std::string folder = runtime;
    // Both "/run/user/1000" and "/run/user/1000/" give "/run/user/1000/pictavo-3.1.lock".
    if (folder.back() != '/') folder.push_back('/');
    return folder + LockName(title) + ".lock";
  }
  return TmpLockPath(title);
}

std::vector<std::string> InstanceLockCandidates(std::string_view title) {
  std::vector<std::string> candidates = {InstanceLockPath(title)};
  // Without XDG_RUNTIME_DIR the first path already is the /tmp name, so the list then holds one
  // entry rather than a duplicate.
  if (candidates.front() != TmpLockPath(title)) candidates.push_back(TmpLockPath(title));
  return candidates;
}

InstanceLock::Attempt InstanceLock::Take(const std::vector<std::string>& candidates) {
  Attempt attempt;
  for (const std::string& path : candidates) {
    // O_NOFOLLOW: in a shared /tmp a planted link must not redirect the open.
    // O_NONBLOCK: a FIFO in its place must not hang the start.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) {
      attempt.error = path + ": " + std::strerror(errno);
      continue;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      attempt.error = path + ": not a regular file";
      close(fd);
      continue;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int why = errno;
      close(fd);
      // Only EWOULDBLOCK means another process holds the lock, and it ends the search at once:
      // trying the next candidate would let a second instance lock a different file.
      if (why == EWOULDBLOCK) {
        attempt.outcome = Outcome::kHeldElsewhere;
        attempt.error.clear();
        return attempt;
      }
      attempt.error = path + ": " + std::strerror(why);
      continue;
    }
    attempt.outcome = Outcome::kTaken;
    attempt.lock = InstanceLock(fd);
    attempt.error.clear();
    return attempt;
  }
  attempt.outcome = Outcome::kUnavailable;
  return attempt;
}

LockAttempt InstanceLock::Take(std::string_view title) {
  return Take(InstanceLockCandidates(title));
}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace pictavo
