#pragma once

#include <atomic>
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
};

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
