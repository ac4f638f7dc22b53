/*
 * Runs the executable under test with fork and execve, so that the child can shed root's
 * file-permission capabilities before exec, and watches the run against a deadline. For a held
 * run, the stdout pipe is shrunk to one page and prefilled with filler, so that only
 * held_after_bytes of real output fit. The parent waits until the pipe is full, calls while_held,
 * then drains both pipes and strips the filler from out. PermissionsCanBeHonoured applies the same
 * capability drop in a throwaway child to check that it really keeps root out of a mode-000
 * folder.
 */
#include "support/watched_run.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>

namespace pictavo {
namespace {

using Clock = std::chrono::steady_clock;

// Drops, in a child about to exec, the capabilities that let root pass over
// file permissions: from the bounding set (else exec gives them back to
// root) and from the sets it holds now. Only async-signal-safe calls.
bool DropFileCapabilities() {
  // A process whose effective user is not root needs no capabilities dropped, so nothing is done.
  if (geteuid() != 0) return true;
  if (prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) != 0) return false;
  if (prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0) != 0) return false;
  // The result of clearing the ambient set is not checked.
  prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0);
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2] = {};
  if (syscall(SYS_capget, &header, data) != 0) return false;
  // Both capability numbers are below 32, so they sit in data[0], the low word of each set.
  const unsigned mask = ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
  data[0].effective &= mask;
  data[0].permitted &= mask;
  data[0].inheritable &= mask;
  return syscall(SYS_capset, &header, data) == 0;
}

// Appends what is ready on `fd`; false at its end.
bool ReadSome(int fd, std::string& sink) {
  char buffer[4096];
  const ssize_t n = read(fd, buffer, sizeof buffer);
  if (n > 0) {
    sink.append(buffer, static_cast<size_t>(n));
    return true;
  }
  // A read of 0 or a hard error gives false; EINTR or EAGAIN gives true, so the caller keeps the
  // descriptor.
  return n < 0 && (errno == EINTR || errno == EAGAIN);
}

}  // namespace

WatchedRunResult RunPictavoWatched(const ScratchDir& scratch, const std::vector<std::string>& args,
                                   const WatchedRunOptions& options) {
  WatchedRunResult result;
  const auto deadline = Clock::now() + std::chrono::seconds(options.deadline_seconds);
  int out_pipe[2], err_pipe[2];
  if (pipe2(out_pipe, O_CLOEXEC) != 0) return result;
  if (pipe2(err_pipe, O_CLOEXEC) != 0) {
    close(out_pipe[0]);
    close(out_pipe[1]);
    return result;
  }

  // A pipe of one page holds the filler and then exactly `held_after_bytes`
  // bytes of the run's lines; a line that does not fit waits whole.
  size_t filler = 0;
  int capacity = 0;
  if (options.while_held) {
    // F_SETPIPE_SZ returns the size actually set, which is then used as the capacity. With a
    // capacity of 4096 and held_after_bytes of 100, 3996 '#' bytes go in first, leaving room for
    // 100 bytes of output.
    capacity = fcntl(out_pipe[1], F_SETPIPE_SZ, 4096);
    if (capacity > 0 && options.held_after_bytes < static_cast<size_t>(capacity)) {
      filler = static_cast<size_t>(capacity) - options.held_after_bytes;
      const std::string bytes(filler, '#');
      // A short write sets filler to 0, so the held phase below is skipped.
      if (write(out_pipe[1], bytes.data(), bytes.size()) != static_cast<ssize_t>(filler))
        filler = 0;
    }
  }

  // All strings for argv and envp are built before fork, so the child needs no allocation before
  // execve.
  std::vector<std::string> argument_texts = {PICTAVO_EXE};
  argument_texts.insert(argument_texts.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& text : argument_texts) argv.push_back(text.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment = PictavoEnvironment(scratch, options.run);
  std::vector<char*> envp;
  for (std::string& text : environment) envp.push_back(text.data());
  envp.push_back(nullptr);
  const std::string working_dir =
      options.run.working_dir.empty() ? scratch.path() : options.run.working_dir;

  const pid_t pid = fork();
  if (pid == 0) {
    // Exit code 126 marks a failure while setting up the child, and 127 a failed execve.
    if (options.honour_permissions && !DropFileCapabilities()) _exit(126);
    const int null_fd = open("/dev/null", O_RDONLY);
    if (null_fd < 0 || dup2(null_fd, STDIN_FILENO) < 0) _exit(126);
    // The pipe descriptors carry O_CLOEXEC, so only the dup2 copies on descriptors 1 and 2 survive
    // execve.
    if (dup2(out_pipe[1], STDOUT_FILENO) < 0 || dup2(err_pipe[1], STDERR_FILENO) < 0) _exit(126);
    if (chdir(working_dir.c_str()) != 0) _exit(126);
    execve(PICTAVO_EXE, argv.data(), envp.data());
    _exit(127);
  }
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (pid < 0) {
    close(out_pipe[0]);
    close(err_pipe[0]);
    return result;
  }

  // Called in every loop round. It kills the child once and afterwards returns false, so the loops
  // go on draining until the pipes close.
  auto past_deadline = [&] {
    if (result.hung || Clock::now() < deadline) return false;
    kill(pid, SIGKILL);  // its workers follow it (they die with their driver)
    result.hung = true;
    return true;
  };

  int status = 0;
  bool reaped = false;
  if (options.while_held && filler > 0) {
    // Wait for the output to fill up, reading standard error meanwhile.
    for (;;) {
      int waiting = 0;
      // FIONREAD counts unread bytes. Reaching capacity means filler plus held_after_bytes are in
      // the pipe, and the child's next write blocks.
      if (ioctl(out_pipe[0], FIONREAD, &waiting) == 0 && waiting >= capacity) {
        result.held = true;
        break;
      }
      // A child reaped here is remembered, so the final waitpid is skipped for it.
      if (waitpid(pid, &status, WNOHANG) == pid) {
        reaped = true;  // it ended before its output filled up
        break;
      }
      if (past_deadline()) break;
      pollfd fd{err_pipe[0], POLLIN, 0};
      // The short poll on stderr keeps the child from blocking on a full stderr pipe and spaces
      // out the FIONREAD checks.
      if (poll(&fd, 1, 5) > 0) ReadSome(err_pipe[0], result.err);
    }
    if (result.held) options.while_held();
  }

  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open_count = 2;
  while (open_count > 0) {
    // This continue happens only in the round that kills the child; polling then resumes until
    // both pipes report their end.
    if (past_deadline()) continue;
    if (poll(fds, 2, 100) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      if (!ReadSome(fds[i].fd, *sinks[i])) {
        fds[i].fd = -1;
        --open_count;
      }
    }
  }
  close(out_pipe[0]);
  close(err_pipe[0]);
  // Skipped when the child was already reaped, in which case status holds that earlier result.
  while (!reaped && waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  // The filler written by this side is removed from the front of out; without a hold, filler is 0
  // and nothing is erased.
  result.out.erase(0, std::min(filler, result.out.size()));
  return result;
}

bool PermissionsCanBeHonoured(const ScratchDir& scratch) {
  if (geteuid() != 0) return true;
  const std::string locked = scratch.Path("locked-probe");
  // A mode-0 folder: root with its capabilities can open it, while a child without them must get
  // EACCES.
  if (mkdir(locked.c_str(), 0) != 0) return false;
  const pid_t pid = fork();
  if (pid == 0) {
    if (!DropFileCapabilities()) _exit(2);
    DIR* dir = opendir(locked.c_str());
    // Exit 0 only when opendir failed with EACCES, 1 when the folder could still be opened, and 2
    // when dropping the capabilities failed.
    _exit(dir == nullptr && errno == EACCES ? 0 : 1);
  }
  int status = 1;
  while (pid > 0 && waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  rmdir(locked.c_str());
  // A failed fork (pid -1) counts as false.
  return pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace pictavo
