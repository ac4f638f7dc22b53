#pragma once

// A few bands handed from the thread that decodes them to the thread that
// encodes them, so that the two overlap while only a few bands exist at once.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

#include "image/bitmap.h"

namespace pictavo {

inline constexpr size_t kBandRingSlots = 2;

class BandRing {
 public:
  // Waits for room; false when the reader has given up.
  bool Push(Bitmap band) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return bands_.size() < kBandRingSlots || cancelled_; });
    if (cancelled_) return false;
    bands_.push_back(std::move(band));
    changed_.notify_all();
    return true;
  }
  // The next band; nothing once the writer has finished (see failure()).
  std::optional<Bitmap> Pop() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !bands_.empty() || finished_; });
    if (bands_.empty()) return std::nullopt;
    Bitmap band = std::move(bands_.front());
    bands_.pop_front();
    changed_.notify_all();
    return band;
  }
  // No more bands will come; `failure` says why when they stopped early.
  void Finish(std::string failure = {}) {
    std::lock_guard lock(mutex_);
    finished_ = true;
    failure_ = std::move(failure);
    changed_.notify_all();
  }
  // The reader wants no more bands: a waiting writer returns.
  void Cancel() {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    bands_.clear();
    changed_.notify_all();
  }
  std::string failure() {
    std::lock_guard lock(mutex_);
    return failure_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Bitmap> bands_;
  bool finished_ = false;
  bool cancelled_ = false;
  std::string failure_;
};

}  // namespace pictavo
