#include "gui/run/conversion_run.h"

#include <unistd.h>

#include <cstdlib>
#include <type_traits>
#include <variant>

#include "batch/run/batch_driver.h"
#include "batch/workers/worker_process.h"
#include "decor/decor_resources.h"

namespace pictavo::gui {

void ProgressRecord::Publish(const RunEvent& event) {
  if (const auto* started = std::get_if<FileStartedEvent>(&event)) {
    // The worker has set the previous file's duration before it starts the
    // next file; the job's lock is not held while events are published.
    const int64_t duration = ReadProgress(job_).lastDuration;
    std::lock_guard<std::mutex> guard(lock_);
    if (state_.number == 0) state_.first_started = std::chrono::steady_clock::now();
    if (started->number > state_.number) {
      state_.number = started->number;
      state_.path = started->path;
    }
    state_.last_duration = duration;
  } else if (const auto* finished = std::get_if<FileFinishedEvent>(&event)) {
    std::lock_guard<std::mutex> guard(lock_);
    ++state_.done;
    if (finished->ok) {
      ++state_.converted;
    } else {
      state_.failed.push_back(finished->file.inputPath);
    }
  }
}

void ProgressRecord::MarkEnded(const SummaryEvent& summary) {
  std::lock_guard<std::mutex> guard(lock_);
  state_.summary = summary;
  state_.ended = true;
}

RunSnapshot ProgressRecord::Snapshot() const {
  std::lock_guard<std::mutex> guard(lock_);
  return state_;
}

int32_t ProgressRecord::Number() const {
  std::lock_guard<std::mutex> guard(lock_);
  return state_.number;
}

bool ProgressRecord::Ended() const {
  std::lock_guard<std::mutex> guard(lock_);
  return state_.ended;
}

ConversionRun::ConversionRun(Context& context, std::shared_ptr<DecorResources> decor)
    : context_(context),
      decor_(decor ? std::move(decor) : std::make_shared<DecorResources>()),
      record_(context.job) {}

ConversionRun::~ConversionRun() {
  if (thread_.joinable()) {
    control_.RequestStop();
    thread_.join();
  }
}

void ConversionRun::Start() {
  {
    std::lock_guard<std::mutex> guard(context_.job.lock);
    context_.job.lastDuration = 0;
  }
  thread_ = std::thread([this] {
    const SummaryEvent summary =
        ConvertCollectedInputs(context_, record_, control_, BatchOptions{}, *decor_);
    record_.MarkEnded(summary);
  });
}

void ConversionRun::Join() {
  if (thread_.joinable()) thread_.join();
}

void UseWorkerProcesses() {
  const char* in_process = std::getenv("PICTAVO_CONVERT_IN_PROCESS");
  if (in_process != nullptr && *in_process != '\0') return;
  constexpr const char* kSelf = "/proc/self/exe";
  if (access(kSelf, X_OK) == 0) SetWorkerExecutable(kSelf);
}

}  // namespace pictavo::gui
