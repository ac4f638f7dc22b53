/*
 * Implements the shared progress record. StartTask resets it and launches the task thread, the
 * task calls TaskMayContinue between entries, and the window pauses it or reads snapshots, all
 * under job.lock.
 */
#include "batch/conversion_job.h"

namespace pictavo {

JobProgress ReadProgress(ConversionJob& job) {
  std::lock_guard<std::mutex> guard(job.lock);
  return {job.currentNumber, job.currentFile, job.lastDuration, job.count};
}

void PauseTask(ConversionJob& job, bool paused) {
  {
    std::lock_guard<std::mutex> guard(job.lock);
    job.paused = paused;
  }
  job.pause_changed.notify_all();
}

bool TaskMayContinue(ConversionJob& job) {
  std::unique_lock<std::mutex> guard(job.lock);
  // The wait ends when the pause is lifted or running is false; the return tells the task which.
  job.pause_changed.wait(guard, [&job] { return !job.paused || !job.running; });
  return job.running;
}

TaskThread StartTask(ConversionJob& job, std::function<void()> task) {
  {
    std::lock_guard<std::mutex> guard(job.lock);
    job.currentNumber = 0;
    job.currentFile.clear();
    job.count = 0;
    job.paused = false;
  }
  // running is set before the thread starts, so the task's first check already sees it.
  job.running = true;
  job.finished = false;
  return TaskThread(std::thread([&job, task = std::move(task)] {
    task();
    job.finished = true;
  }));
}

}  // namespace pictavo
