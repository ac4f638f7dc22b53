/*
 * Keeps the stop and pause flags under a mutex with a condition variable, and also writes a byte
 * to a non-blocking pipe for each request, so a task blocked in poll wakes and then drains the
 * pipe before it reads the flags again.
 */
#include "batch/run_control.h"

#include <fcntl.h>
#include <unistd.h>

namespace pictavo {

RunControl::RunControl() {
  int fds[2];
  // When pipe2 fails, both descriptors stay -1, Wake and Drain do nothing, and requests reach the
  // task only through the flags.
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
    read_fd_ = fds[0];
    write_fd_ = fds[1];
  }
}

RunControl::~RunControl() {
  if (read_fd_ >= 0) close(read_fd_);
  if (write_fd_ >= 0) close(write_fd_);
}

void RunControl::Wake() {
  if (write_fd_ < 0) return;
  const char byte = 1;
  // A full pipe is readable already; nothing is lost when this write fails.
  [[maybe_unused]] const ssize_t ignored = write(write_fd_, &byte, 1);
}

void RunControl::Drain() {
  if (read_fd_ < 0) return;
  char buffer[64];
  while (read(read_fd_, buffer, sizeof buffer) > 0) {
  }
}

void RunControl::RequestStop() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    stop_ = true;
  }
  changed_.notify_all();
  Wake();
}

void RunControl::RequestPause(bool paused) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    pause_ = paused;
  }
  changed_.notify_all();
  Wake();
}

void RunControl::Reset() {
  std::lock_guard<std::mutex> guard(lock_);
  stop_ = false;
  pause_ = false;
  Drain();
}

bool RunControl::WaitWhilePaused() {
  std::unique_lock<std::mutex> guard(lock_);
  // The predicate lets a stop end a pause wait, so a stopped task is never left held.
  changed_.wait(guard, [this] { return !pause_ || stop_; });
  return !stop_;
}

}  // namespace pictavo
