/*
 * Starts conversion workers as child processes and talks to them over a Unix socket pair. Start
 * spawns the worker executable with the worker switch, its socket end placed on kWorkerChannelFd,
 * and sends the setup frame. Read drains the socket without blocking into a MessageReader and
 * hands back one message per call. Stop, Finish and the destructor end and reap the child, caching
 * its wait status so later calls return the same one, and DescribeWorkerEnd turns that status into
 * a reason line. The worker executable path lives in a function-local static set by
 * SetWorkerExecutable.
 */
#include "batch/workers/worker_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// The driver's own environment, the base that WorkerEnvironment extends for each worker.
extern char** environ;

namespace pictavo {
namespace {

std::string& WorkerExecutableText() {
  static std::string path;
  return path;
}

// How long a worker whose channel was closed may take to end by itself.
constexpr auto kFinishGrace = std::chrono::seconds(2);

bool SendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL makes a send to a worker that closed its end fail with EPIPE instead of raising
    // SIGPIPE in the driver; partial sends are looped.
    const ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    // A zero-byte send also ends the loop, so it cannot spin.
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

// Huge pages save page faults and TLB misses on every pass over a large
// image.
std::vector<std::string> WorkerEnvironment(char* const* environment) {
  constexpr std::string_view kTunables = "GLIBC_TUNABLES=";
  constexpr std::string_view kHugePages = "glibc.malloc.hugetlb=1";
  std::vector<std::string> variables;
  bool tuned = false;
  // `environment` must end with a null pointer.
  for (char* const* variable = environment; *variable != nullptr; ++variable) {
    std::string text = *variable;
    if (text.starts_with(kTunables)) {
      tuned = true;
      if (text.find("glibc.malloc.hugetlb=") == std::string::npos) {
        // The separator is added only when the variable already has a value:
        // "GLIBC_TUNABLES=glibc.malloc.arena_max=2" becomes
        // "...arena_max=2:glibc.malloc.hugetlb=1", while "GLIBC_TUNABLES=" becomes
        // "GLIBC_TUNABLES=glibc.malloc.hugetlb=1".
        text += text.size() > kTunables.size() ? ":" : "";
        text += kHugePages;
      }
    }
    variables.push_back(std::move(text));
  }
  if (!tuned) variables.push_back(std::string(kTunables) + std::string(kHugePages));
  return variables;
}

void SetWorkerExecutable(std::string path) {
  WorkerExecutableText() = std::move(path);
}

const std::string& WorkerExecutable() {
  return WorkerExecutableText();
}

std::unique_ptr<WorkerProcess> WorkerProcess::Start(const std::string& executable,
                                                    std::string_view setup_frame,
                                                    std::string& error) {
  int ends[2];
  // Both ends are close-on-exec so no other child inherits them; the dup2 in the spawned child
  // gives the copy on kWorkerChannelFd a descriptor without the flag.
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    error = std::string("cannot create the worker's channel: ") + std::strerror(errno);
    return nullptr;
  }
  // Duplicating a descriptor onto itself would keep its close-on-exec flag,
  // so the worker's end must not already be the number it gets in the child.
  if (ends[1] == kWorkerChannelFd) {
    // Moved to the lowest free number above kWorkerChannelFd, still close-on-exec.
    const int moved = fcntl(ends[1], F_DUPFD_CLOEXEC, kWorkerChannelFd + 1);
    close(ends[1]);
    ends[1] = moved;
    if (moved < 0) {
      close(ends[0]);
      error = std::string("cannot create the worker's channel: ") + std::strerror(errno);
      return nullptr;
    }
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard error is not redirected, so the worker writes to the driver's.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, ends[1], kWorkerChannelFd);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (int signal : {SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGPIPE}) sigaddset(&defaults, signal);
  // The worker starts with no signals blocked and these five at their default action, whatever the
  // driver has set for itself.
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // Process group 0 makes the child the leader of a new group numbered by its pid.
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  // Copies, because argv needs non-const char pointers.
  std::string program = executable;
  std::string mode(kWorkerModeSwitch);
  char* argv[] = {program.data(), mode.data(), nullptr};
  std::vector<std::string> environment = WorkerEnvironment(environ);
  std::vector<char*> envp;
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  // posix_spawn returns an error number rather than setting errno, hence strerror(spawned) below.
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // Only the child keeps the worker's end, so recv sees end of stream once the worker exits.
  close(ends[1]);
  if (spawned != 0) {
    close(ends[0]);
    error = std::string("cannot start a worker process: ") + std::strerror(spawned);
    return nullptr;
  }

  std::unique_ptr<WorkerProcess> worker(new WorkerProcess(pid, ends[0]));
  if (!worker->Send(setup_frame)) {
    // Stop kills and reaps the child; the unique_ptr then destroys the object, which only closes
    // nothing more.
    worker->Stop();
    error = "the worker process ended before it could take the run's settings";
    return nullptr;
  }
  return worker;
}

WorkerProcess::~WorkerProcess() {
  if (!reaped_) Stop();
  CloseChannel();
}

bool WorkerProcess::Send(std::string_view frame) {
  // After CloseChannel fd_ is -1, so every later Send fails.
  return fd_ >= 0 && SendAll(fd_, frame);
}

WorkerProcess::ReadState WorkerProcess::Read(WorkerMessage& message) {
  // Messages already buffered are returned before the socket is touched.
  if (auto next = reader_.Next()) {
    message = std::move(*next);
    return ReadState::kMessage;
  }
  if (fd_ < 0 || reader_.broken()) return ReadState::kClosed;
  char buffer[4096];
  bool closed = false;
  for (;;) {
    // Reads until the socket is empty, appending everything to reader_.
    const ssize_t got = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (got <= 0) {
      // The results sent before the end are still read; the next call
      // finds the end again.
      closed = true;
      break;
    }
    reader_.Append(buffer, static_cast<size_t>(got));
  }
  if (auto next = reader_.Next()) {
    message = std::move(*next);
    return ReadState::kMessage;
  }
  // kWaiting only when the channel is open, intact and holds no complete message yet.
  return closed || reader_.broken() ? ReadState::kClosed : ReadState::kWaiting;
}

int WorkerProcess::Reap(bool block) {
  if (reaped_) return status_;
  int status = 0;
  for (;;) {
    const pid_t got = waitpid(pid_, &status, block ? 0 : WNOHANG);
    if (got < 0 && errno == EINTR) continue;
    if (got == pid_) {
      reaped_ = true;
      status_ = status;
    } else if (got < 0) {
      reaped_ = true;  // not our child any more; nothing left to wait for
    }
    // status_ stays 0 while the child runs (WNOHANG returned 0) and when waitpid failed.
    return status_;
  }
}

int WorkerProcess::Stop() {
  if (reaped_) return status_;
  // A worker that already exited is reaped with its own status rather than signaled.
  Reap(false);
  if (!reaped_) {
    kill(pid_, SIGKILL);
    // Blocks until the killed child is gone.
    Reap(true);
  }
  CloseChannel();
  return status_;
}

int WorkerProcess::Finish() {
  // The worker reads end of stream on its channel, which is the request to end.
  CloseChannel();
  const auto deadline = std::chrono::steady_clock::now() + kFinishGrace;
  // Polls every 5 ms for at most kFinishGrace.
  while (!reaped_ && std::chrono::steady_clock::now() < deadline) {
    Reap(false);
    if (!reaped_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Kills a worker still running; otherwise returns the cached status.
  return Stop();
}

void WorkerProcess::CloseChannel() {
  if (fd_ >= 0) close(fd_);
  // Makes repeated calls harmless and makes Read return kClosed.
  fd_ = -1;
}

std::string DescribeWorkerEnd(int status) {
  if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    // SIGXCPU is what the RLIMIT_CPU soft limit set by AllowCpuSeconds delivers.
    if (signal == SIGXCPU) {
      return "the worker process used more processor time than one file may take";
    }
    if (signal == SIGKILL) return "the worker process was killed (signal 9)";
    return "the worker process crashed (signal " + std::to_string(signal) + ")";
  }
  // Checked before the generic exit-code text so this exit gets its own reason.
  if (WIFEXITED(status) && WEXITSTATUS(status) == kWorkerOutOfMemoryExit) {
    return "the conversion needed more memory than a worker may use";
  }
  if (WIFEXITED(status)) {
    return "the worker process ended unexpectedly (exit code " +
           std::to_string(WEXITSTATUS(status)) + ")";
  }
  return "the worker process ended unexpectedly";
}

}  // namespace pictavo
