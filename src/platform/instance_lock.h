#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pictavo {

// The lock file that keeps a second instance from running: the title
// ("Pictavo 3.1") in lower case with blanks as dashes, in $XDG_RUNTIME_DIR
// ("pictavo-3.1.lock"), or in /tmp with the user id in the name
// ("pictavo-3.1-1000.lock") when that variable is unset or empty.
std::string InstanceLockPath(std::string_view title);

// Where the lock is looked for, in order: InstanceLockPath, then the /tmp
// name when that is another path. A runtime folder that is missing or not
// writable, or a lock path that is a folder or a link, must not turn every
// start into a silent no-op.
std::vector<std::string> InstanceLockCandidates(std::string_view title);

// An exclusive flock on the lock file, held while the object lives. The lock
// goes with the process, so a crashed instance never blocks the next start.
struct LockAttempt;

class InstanceLock {
 public:
  enum class Outcome {
    kTaken,          // this process holds the lock
    kHeldElsewhere,  // another instance holds it: end silently
    kUnavailable,    // no candidate could be opened as a lock file
  };
  using Attempt = LockAttempt;

  // Tries the candidates in order without waiting: the first one that opens
  // as a regular file decides (taken, or held elsewhere); one that cannot be
  // opened passes to the next.
  static LockAttempt Take(const std::vector<std::string>& candidates);
  static LockAttempt Take(std::string_view title);

  InstanceLock(InstanceLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  InstanceLock& operator=(InstanceLock&& other) noexcept;
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  ~InstanceLock();

 private:
  explicit InstanceLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

struct LockAttempt {
  InstanceLock::Outcome outcome = InstanceLock::Outcome::kUnavailable;
  std::optional<InstanceLock> lock;  // set when taken
  std::string error;                 // "path: reason" of the last failure when unavailable
};

}  // namespace pictavo
