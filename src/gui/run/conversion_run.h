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
  int32_t number = 0;               // the highest file number started, 1-based; 0 before the first
  std::string path;                 // that file's path
  int64_t last_duration = 0;        // ms the previous file took (0 when unknown or it failed)
  int32_t done = 0;                 // files with an outcome
  int32_t converted = 0;            // of those, the ones written
  std::vector<std::string> failed;  // inputs that failed, in list order
  std::chrono::steady_clock::time_point first_started;  // when file 1 started, once it has
  bool ended = false;                                   // the run's thread has finished its work
  SummaryEvent summary;                                 // valid once `ended`
};

// Fills a RunSnapshot from the run's events; any thread may read it.
class ProgressRecord final : public EventSink {
 public:
  explicit ProgressRecord(ConversionJob& job) : job_(job) {}
  void Publish(const RunEvent& event) override;
  void MarkEnded(const SummaryEvent& summary);
  RunSnapshot Snapshot() const;
  // Only the number and whether the run ended, for a poll that has nothing
  // to redraw most of the time.
  int32_t Number() const;
  bool Ended() const;

 private:
  ConversionJob& job_;
  mutable std::mutex lock_;
  RunSnapshot state_;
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
  bool StopAsked() const { return control_.StopRequested(); }
  bool Ended() const { return record_.Ended(); }
  int32_t Number() const { return record_.Number(); }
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
