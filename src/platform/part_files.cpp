#include "platform/part_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <fstream>

namespace pictavo {
namespace {

constexpr std::string_view kPrefix = ".pictavo-";
constexpr std::string_view kSuffix = ".part";

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::string ProcFile(pid_t pid, const char* what) {
  return "/proc/" + std::to_string(pid) + "/" + what;
}

// The state letter of /proc/<pid>/stat ("R", "S", "Z", ...); '?' when unknown.
char ProcessState(pid_t pid) {
  std::ifstream stat(ProcFile(pid, "stat"));
  std::string text;
  std::getline(stat, text);
  // The command name in parentheses may hold anything; the state follows
  // the last ")".
  const size_t close = text.rfind(')');
  if (close == std::string::npos || close + 2 >= text.size()) return '?';
  return text[close + 2];
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The name of the program `pid` runs: its executable's file name, or, when
// that link cannot be read, the short name the kernel keeps.
std::string ProgramName(pid_t pid) {
  char target[PATH_MAX];
  const ssize_t length = readlink(ProcFile(pid, "exe").c_str(), target, sizeof target - 1);
  if (length > 0) return BaseName(std::string(target, static_cast<size_t>(length)));
  std::ifstream comm(ProcFile(pid, "comm"));
  std::string name;
  std::getline(comm, name);
  return name;
}

bool RunsOurExecutable(pid_t pid) {
  struct stat theirs {};
  struct stat ours {};
  return stat(ProcFile(pid, "exe").c_str(), &theirs) == 0 && stat("/proc/self/exe", &ours) == 0 &&
         theirs.st_dev == ours.st_dev && theirs.st_ino == ours.st_ino;
}

}  // namespace

std::string NewTemporaryFileName() {
  static std::atomic<uint64_t> last{0};
  return std::string(kPrefix) + std::to_string(getpid()) + "-" + std::to_string(++last) +
         std::string(kSuffix);
}

std::optional<pid_t> TemporaryFileOwner(std::string_view name) {
  if (name.size() <= kPrefix.size() + kSuffix.size()) return std::nullopt;
  if (name.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
  if (name.substr(name.size() - kSuffix.size()) != kSuffix) return std::nullopt;
  name.remove_prefix(kPrefix.size());
  name.remove_suffix(kSuffix.size());
  const size_t dash = name.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  const std::string_view pid_text = name.substr(0, dash);
  if (!AllDigits(pid_text) || !AllDigits(name.substr(dash + 1))) return std::nullopt;
  if (pid_text.size() > 10) return std::nullopt;
  const long long pid = std::stoll(std::string(pid_text));
  if (pid <= 0 || pid > INT_MAX) return std::nullopt;
  return static_cast<pid_t>(pid);
}

bool MayBeWritingTemporaries(pid_t pid) {
  if (pid == getpid()) return true;
  // Without /proc nothing can be told about other processes.
  if (access("/proc/self/stat", R_OK) != 0) return true;
  struct stat info {};
  if (stat(("/proc/" + std::to_string(pid)).c_str(), &info) != 0) return errno != ENOENT;
  // A process that has ended but not been waited for writes nothing more.
  if (ProcessState(pid) == 'Z') return false;
  // Files of this user come from this user's processes; a process of
  // another user has only come by the same number.
  if (info.st_uid != geteuid()) return false;
  return ProgramName(pid).rfind("pictavo", 0) == 0 || RunsOurExecutable(pid);
}

int RemoveStaleTemporaries(const std::string& folder) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return 0;
  const int dir_fd = dirfd(dir);
  int removed = 0;
  while (dirent* entry = readdir(dir)) {
    const std::optional<pid_t> owner = TemporaryFileOwner(entry->d_name);
    if (!owner) continue;
    struct stat info {};
    if (fstatat(dir_fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(info.st_mode) || info.st_uid != geteuid()) continue;
    if (*owner != getpid() && MayBeWritingTemporaries(*owner)) continue;
    if (unlinkat(dir_fd, entry->d_name, 0) == 0) ++removed;
  }
  closedir(dir);
  return removed;
}

}  // namespace pictavo
