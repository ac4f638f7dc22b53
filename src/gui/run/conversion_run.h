#pragma once

// The window's conversion, run off the window's thread: the run core
// converts the input list on a thread of its own while the window polls a
// small progress record, so that the window never waits on a file.

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "batch/context.h"
#include "batch/run_control.h"
#include "batch/run_events.h"

namespace pictavo {
// Loaded by the checks (decor/decor_resources.h); that header brings
// FreeImage's Windows type names, which wx headers after it refuse.
struct DecorResources;
}  // namespace pictavo

namespace pictavo::gui {

// What the window shows of a run, copied out under the record's lock.
struct RunSnapshot {
  // The highest file number started (1-based, 0 before the first) and its path.
  int32_t number = 0;
  std::string path;
  // Ms the last file to finish took from its start: at least a second when
  // it was written, 0 when it failed or none has finished yet.
  int64_t last_duration = 0;
  int32_t done = 0;                                     // files with an outcome
  int32_t converted = 0;                                // of those, the ones written
  std::vector<std::string> failed;                      // inputs that failed, in list order
  std::chrono::steady_clock::time_point first_started;  // when file 1 started, once it has
  bool ended = false;                                   // the run's thread has finished its work
  SummaryEvent summary;                                 // valid once `ended`
};

// The values that decide whether the dialog has anything new to show.
struct RunPulse {
  int32_t number = 0;
  int64_t last_duration = 0;
  bool ended = false;
};

// Fills a RunSnapshot from the run's events; any thread may read it.
class ProgressRecord final : public EventSink {
 public:
  void Publish(const RunEvent& event) override;
  void MarkEnded(const SummaryEvent& summary);
  RunSnapshot Snapshot() const;
  // Without copying the path, for a poll that has nothing to redraw most of
  // the time.
  RunPulse Pulse() const;

 private:
  mutable std::mutex lock_;
  RunSnapshot state_;
  // When each file started, by number.
  std::vector<std::chrono::steady_clock::time_point> started_;
};

// One conversion of context.inputs. Start hands the run to a new thread and
// returns at once; the owner polls Snapshot, may hold the run before its
// next file (the files in hand go on) or stop it after the files in hand,
// and joins only once Ended says the thread is through. Context must not be
// touched by anyone else until then.
class ConversionRun {
 public:
  ConversionRun(Context& context, std::shared_ptr<DecorResources> decor);
  ~ConversionRun();  // waits for a run still going (stopping it first)
  ConversionRun(const ConversionRun&) = delete;
  ConversionRun& operator=(const ConversionRun&) = delete;

  void Start();
  void Pause(bool paused) { control_.RequestPause(paused); }
  void Stop() { control_.RequestStop(); }
  bool Ended() const { return record_.Pulse().ended; }
  int32_t Number() const { return record_.Pulse().number; }
  RunPulse Pulse() const { return record_.Pulse(); }
  RunSnapshot Snapshot() const { return record_.Snapshot(); }
  // Joins the finished thread; returns at once after Ended.
  void Join();

 private:
  Context& context_;
  std::shared_ptr<DecorResources> decor_;
  RunControl control_;
  ProgressRecord record_;
  std::thread thread_;
};

// Window mode converts in worker processes of the running executable, as
// the command line does, so that a document that crashes or hangs its
// decoder costs that file only. PICTAVO_CONVERT_IN_PROCESS keeps the
// conversion in this process.
void UseWorkerProcesses();

}  // namespace pictavo::gui
