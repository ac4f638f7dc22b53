#include "gui/run/conversion_run.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <type_traits>
#include <variant>

#include "batch/run/batch_driver.h"
#include "batch/workers/worker_process.h"
#include "decor/decor_resources.h"

namespace pictavo::gui {

namespace {

// A file written is counted as taking at least a second, as the workers
// count it, so that the estimate never runs ahead of the files.
constexpr int64_t kShortestDuration = 1000;

}  // namespace

void ProgressRecord::Publish(const RunEvent& event) {
  const auto now = std::chrono::steady_clock::now();
  if (const auto* started = std::get_if<FileStartedEvent>(&event)) {
    std::lock_guard<std::mutex> guard(lock_);
    if (state_.number == 0) state_.first_started = now;
    if (started->number > state_.number) {
      state_.number = started->number;
      state_.path = started->path;
    }
    if (started->number > 0) {
      const auto index = static_cast<size_t>(started->number - 1);
      if (started_.size() <= index) started_.resize(index + 1, now);
      started_[index] = now;
    }
  } else if (const auto* finished = std::get_if<FileFinishedEvent>(&event)) {
    // Outcomes come in list order: this is file number done + 1. Its time is
    // taken here: the worker updates the job record's duration only after it
    // has published the outcome, and the next file may have started before.
    std::lock_guard<std::mutex> guard(lock_);
    const auto index = static_cast<size_t>(state_.done);
    ++state_.done;
    if (finished->ok) {
      ++state_.converted;
      int64_t took = 0;
      if (index < started_.size()) {
        took = std::chrono::duration_cast<std::chrono::milliseconds>(now - started_[index]).count();
      }
      state_.last_duration = std::max(took, kShortestDuration);
    } else {
      state_.failed.push_back(finished->file.inputPath);
      state_.last_duration = 0;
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

RunPulse ProgressRecord::Pulse() const {
  std::lock_guard<std::mutex> guard(lock_);
  return {state_.number, state_.last_duration, state_.ended};
}

ConversionRun::ConversionRun(Context& context, std::shared_ptr<DecorResources> decor)
    : context_(context), decor_(decor ? std::move(decor) : std::make_shared<DecorResources>()) {}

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
