#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace pictavo {

// The progress record shared by a task and the thread that started it.
// currentNumber, currentFile, lastDuration and count are touched only under
// `lock`; `running` is read by the task without it, and `finished` tells a
// starter that polls (the window) that the task has ended.
struct ConversionJob {
  std::mutex lock;
  int32_t currentNumber = 0;
  std::string currentFile;
  int64_t lastDuration = 0;  // milliseconds
  int32_t count = 0;
  std::atomic<bool> running{false};
  std::atomic<bool> finished{true};
  // A window's break question holds the task before its next entry while it
  // is asked; the entry in hand goes on. Changed under `lock`.
  bool paused = false;
  std::condition_variable pause_changed;
};

// Holds or releases the task before its next entry (see `paused`).
void PauseTask(ConversionJob& job, bool paused);

// Called by a task at the top of each pass of its loop: waits while the task
// is paused and not asked to stop; true when it may go on with the next entry.
bool TaskMayContinue(ConversionJob& job);

// A snapshot of the locked fields, copied out under the lock.
struct JobProgress {
  int32_t currentNumber = 0;
  std::string currentFile;
  int64_t lastDuration = 0;
  int32_t count = 0;
};

JobProgress ReadProgress(ConversionJob& job);

// The thread of a started task. Join waits for the task to end; the window
// polls the job instead and joins once `finished` is set. A task still
// running when its handle goes is waited for, so no task outlives what it
// works on.
class TaskThread {
 public:
  explicit TaskThread(std::thread thread) : thread_(std::move(thread)) {}
  TaskThread(TaskThread&&) = default;
  TaskThread& operator=(TaskThread&&) = delete;
  ~TaskThread() { Join(); }
  void Join() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::thread thread_;
};

// Resets the record and starts `task` on a new thread; returns at once.
TaskThread StartTask(ConversionJob& job, std::function<void()> task);

}  // namespace pictavo
