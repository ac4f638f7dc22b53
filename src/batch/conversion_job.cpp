#include "batch/conversion_job.h"

namespace pictavo {

JobProgress ReadProgress(ConversionJob& job) {
  std::lock_guard<std::mutex> guard(job.lock);
  return {job.currentNumber, job.currentFile, job.lastDuration, job.count};
}

TaskThread StartTask(ConversionJob& job, std::function<void()> task) {
  {
    std::lock_guard<std::mutex> guard(job.lock);
    job.currentNumber = 0;
    job.currentFile.clear();
    job.count = 0;
  }
  job.running = true;
  job.finished = false;
  return TaskThread(std::thread([&job, task = std::move(task)] {
    task();
    job.finished = true;
  }));
}

}  // namespace pictavo
