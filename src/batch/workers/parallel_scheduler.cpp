/*
 * Tracks each file through waiting, running (NextToStart), held (Finished) and committed
 * (Committed), and back to waiting whenever a kept result is dropped. frontier_ is the next file
 * never started and commitPoint_ the oldest uncommitted one; requeued files are always taken
 * before the frontier moves on. EstimateBefore and Reconcile walk the files from commitPoint_ up,
 * adding committed successes, each held file's known outcome, and one for every file whose outcome
 * is still unknown. After Finished, Committed or InputReplaced the caller drains TakeDropped to
 * discard stale results.
 */
#include "batch/workers/parallel_scheduler.h"

#include <algorithm>

namespace pictavo {

ParallelScheduler::ParallelScheduler(std::vector<uint64_t> peakBytes, Options options)
    : options_(options) {
  // A jobs value of zero or below still allows one conversion.
  options_.jobs = std::max(options_.jobs, 1);
  files_.resize(peakBytes.size());
  for (size_t i = 0; i < files_.size(); ++i) files_[i].bytes = peakBytes[i];
}

int32_t ParallelScheduler::EstimateBefore(size_t index) const {
  int32_t successes = committedSuccesses_;
  for (size_t i = commitPoint_; i < index; ++i) {
    const File& file = files_[i];
    // Example: two committed successes, file 3 held as failed, file 4 running: EstimateBefore(5) =
    // 2 + 0 + 1 = 3.
    successes += file.state == State::kHeld ? (file.ok ? 1 : 0) : 1;
  }
  return successes;
}

std::optional<ParallelScheduler::Assignment> ParallelScheduler::NextToStart() {
  if (running_ >= static_cast<size_t>(options_.jobs)) return std::nullopt;
  size_t candidate = 0;
  if (!requeued_.empty()) {
    // std::set is ordered, so the lowest dropped index is retried first.
    candidate = *requeued_.begin();
  } else if (frontier_ < Limit() &&
             (options_.maxAhead == 0 || frontier_ < commitPoint_ + options_.maxAhead)) {
    candidate = frontier_;
  } else {
    // No requeued file, and the frontier has reached the limit (StopStarting's stop point) or the
    // maxAhead window past commitPoint_.
    return std::nullopt;
  }
  File& file = files_[candidate];
  // The budget is kept strictly in list order: a large file waits for room
  // rather than letting smaller ones after it overtake it for good.
  if (running_ > 0 && options_.budgetBytes > 0 &&
      bytesInFlight_ + file.bytes > options_.budgetBytes) {
    // The check is skipped while nothing runs, so a file larger than the budget still starts,
    // alone.
    return std::nullopt;
  }

  if (candidate == frontier_) {
    ++frontier_;
  } else {
    requeued_.erase(candidate);
  }
  file.state = State::kRunning;
  // Kept so that Finished can compare it with the estimate once earlier outcomes are known.
  file.assumed = EstimateBefore(candidate);
  file.inputReplaced = false;
  ++running_;
  bytesInFlight_ += file.bytes;
  return Assignment{candidate, file.assumed};
}

bool ParallelScheduler::Finished(size_t index, bool ok) {
  File& file = files_[index];
  if (file.state != State::kRunning) return false;
  --running_;
  bytesInFlight_ -= file.bytes;
  // An earlier file that failed meanwhile lowers the estimate below the assumption; without
  // valuesMatter a mismatch is ignored.
  const bool wrong_values = options_.valuesMatter && file.assumed != EstimateBefore(index);
  if (file.inputReplaced || wrong_values) {
    file.state = State::kWaiting;
    file.inputReplaced = false;
    requeued_.insert(index);
    // Not added to dropped_: the false return already tells the caller.
    return false;
  }
  file.state = State::kHeld;
  file.ok = ok;
  // A held failure lowers the count for later held files, which Reconcile then drops.
  Reconcile();
  return true;
}

std::vector<size_t> ParallelScheduler::TakeDropped() {
  std::vector<size_t> dropped;
  dropped.swap(dropped_);
  return dropped;
}

std::optional<size_t> ParallelScheduler::NextToCommit() const {
  // Only the file at commitPoint_ qualifies, so commits can never skip one.
  if (commitPoint_ < Limit() && files_[commitPoint_].state == State::kHeld) return commitPoint_;
  return std::nullopt;
}

size_t ParallelScheduler::ReadyInOrder() const {
  size_t index = commitPoint_;
  while (index < Limit() && files_[index].state == State::kHeld) ++index;
  return index - commitPoint_;
}

void ParallelScheduler::Committed(size_t index, bool ok) {
  // Calls for any other index, or a file not held, are ignored.
  if (index != commitPoint_ || files_[index].state != State::kHeld) return;
  files_[index].state = State::kCommitted;
  files_[index].ok = ok;
  // A failed commit of a file held as ok lowers the count, and Reconcile drops later results that
  // assumed it.
  if (ok) ++committedSuccesses_;
  ++commitPoint_;
  Reconcile();
}

void ParallelScheduler::InputReplaced(size_t index) {
  if (index < commitPoint_ || index >= files_.size()) return;
  File& file = files_[index];
  if (file.state == State::kRunning) {
    file.inputReplaced = true;
  } else if (file.state == State::kHeld) {
    Drop(index);
    Reconcile();
  }
}

void ParallelScheduler::StopStarting() {
  if (stopped_) return;
  stopped_ = true;
  // Files below the frontier, requeued ones included, are still converted and committed; Limit
  // shrinks to this point.
  stopAt_ = frontier_;
}

bool ParallelScheduler::Done() const {
  return commitPoint_ >= Limit();
}

void ParallelScheduler::Reconcile() {
  if (!options_.valuesMatter) return;
  int32_t successes = committedSuccesses_;
  for (size_t i = commitPoint_; i < frontier_; ++i) {
    File& file = files_[i];
    if (file.state == State::kHeld && file.assumed != successes) Drop(i);
    // A file just dropped is now waiting and counts as a success for the files after it.
    successes += file.state == State::kHeld ? (file.ok ? 1 : 0) : 1;
  }
}

void ParallelScheduler::Drop(size_t index) {
  files_[index].state = State::kWaiting;
  requeued_.insert(index);
  // The set ignores a duplicate index; dropped_ is reported once through TakeDropped.
  dropped_.push_back(index);
}

}  // namespace pictavo
