#pragma once

// How a face steers a running task: stop it, or hold it before its next
// file. Requests are seen at once by a task waiting in poll (the wake
// descriptor becomes readable) and at the top of every pass of a task's loop.
// Pausing is cooperative: files in hand go on; no new file starts until the
// pause is withdrawn.

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace pictavo {

class RunControl {
 public:
  RunControl();
  ~RunControl();
  RunControl(const RunControl&) = delete;
  RunControl& operator=(const RunControl&) = delete;

  // Asks the task to stop after the files in hand.
  void RequestStop();
  // Holds the task before its next file, or lets it go on.
  void RequestPause(bool paused);
  // Forgets earlier requests, for the next task.
  void Reset();

  bool StopRequested() const { return stop_.load(); }
  bool PauseRequested() const { return pause_.load(); }

  // Blocks while a pause is requested and no stop is; true when the task may
  // go on, false when it is to stop.
  bool WaitWhilePaused();

  // Readable whenever a request has been made since the last Drain; -1 when
  // no descriptor could be had (requests are still seen by polling).
  int WakeFd() const { return read_fd_; }
  void Drain();

 private:
  void Wake();

  std::atomic<bool> stop_{false};
  std::atomic<bool> pause_{false};
  std::mutex lock_;
  std::condition_variable changed_;
  int read_fd_ = -1;
  int write_fd_ = -1;
};

}  // namespace pictavo
