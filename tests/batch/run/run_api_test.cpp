// The run core driven without any console, as the window drives it: a
// recording sink sees the events, a control pauses and stops the run.

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "batch/batch_fixtures.h"
#include "batch/run/batch_driver.h"
#include "batch/workers/worker_process.h"
#include "formats/format_tables.h"
#include "settings/defaults.h"
#include "support/run_pictavo.h"
#include "support/scoped_env.h"

namespace pictavo {
namespace {

using Clock = std::chrono::steady_clock;

// Keeps every event with the time it came; `react` may steer the run from
// inside Publish, as a face reacting to an event would.
class Recorder final : public EventSink {
 public:
  void Publish(const RunEvent& event) override {
    std::function<void(const RunEvent&)> react;
    {
      std::lock_guard<std::mutex> guard(lock_);
      events_.push_back(event);
      times_.push_back(Clock::now());
      react = react_;
    }
    // Wakes any WaitFor, which checks the events again on each notice.
    changed_.notify_all();
    if (react) react(event);
  }

  void OnEvent(std::function<void(const RunEvent&)> react) { react_ = std::move(react); }

  template <class Event>
  std::vector<Event> All() const {
    std::lock_guard<std::mutex> guard(lock_);
    std::vector<Event> found;
    for (const RunEvent& e : events_)
      if (const Event* typed = std::get_if<Event>(&e)) found.push_back(*typed);
    return found;
  }
  template <class Event>
  size_t Count() const {
    return All<Event>().size();
  }
  // Waits until an event of the kind has come; its time.
  template <class Event>
  std::optional<Clock::time_point> WaitFor(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> guard(lock_);
    std::optional<Clock::time_point> when;
    // The loop keeps the time of the last matching event. With a limit of 0 the check runs once
    // and returns at once.
    changed_.wait_for(guard, limit, [&] {
      for (size_t i = 0; i < events_.size(); ++i)
        if (std::holds_alternative<Event>(events_[i])) when = times_[i];
      return when.has_value();
    });
    return when;
  }
  std::vector<RunEvent> Events() const {
    std::lock_guard<std::mutex> guard(lock_);
    return events_;
  }

 private:
  mutable std::mutex lock_;
  std::condition_variable changed_;
  std::vector<RunEvent> events_;
  std::vector<Clock::time_point> times_;
  std::function<void(const RunEvent&)> react_;
};

class RunApiTest : public ::testing::Test {
 protected:
  RunApiTest() {
    // Workers run this executable. The destructor clears it again so that later tests do not
    // inherit it.
    SetWorkerExecutable(PICTAVO_EXE);
    ResetRunState(context);
    ApplyDefaults(context.settings, EnabledFormatsOf(context.formats), /*command_line=*/true);
    context.run.CommandLineInput = 1;
    context.run.InputPath = scratch.MakeFolder("in");
    context.run.OutputFolder = scratch.MakeFolder("out");
    // Two workers, so two files can be in hand at once.
    context.settings.Jobs = 2;
  }
  ~RunApiTest() override { SetWorkerExecutable(""); }

  void Documents(int count) {
    for (int i = 0; i < count; ++i) {
      char name[32];
      // Zero-padded numbers make name order match the numbering, doc00 to doc39, which the
      // list-order check below relies on.
      std::snprintf(name, sizeof name, "in/doc%02d.psd", i);
      ASSERT_TRUE(testing::WriteQuadrantPsd(scratch.Path(name), 8, 8));
    }
  }

  // Returns once the run is over, with the same summary that is published last.
  SummaryEvent Run() { return RunConversionBatch(context, recorder, control); }

  ScratchDir scratch;
  Context context;
  Recorder recorder;
  RunControl control;
};

TEST_F(RunApiTest, FortyDocumentsPublishTheirEventsInOrder) {
  Documents(40);
  const SummaryEvent summary = Run();
  EXPECT_EQ(summary.found, 40);
  EXPECT_EQ(summary.converted, 40);
  EXPECT_FALSE(summary.stopped);

  // Stages in order, the import count before any file, one finished event a
  // file in list order, the summary last.
  const std::vector<RunEvent> events = recorder.Events();
  std::vector<RunStage> stages;
  // first_file_at starts at events.size() to mark that no file has started yet.
  size_t imported_at = 0, first_file_at = events.size();
  for (size_t i = 0; i < events.size(); ++i) {
    if (auto* stage = std::get_if<StageEvent>(&events[i])) stages.push_back(stage->stage);
    if (std::holds_alternative<ImportedEvent>(events[i])) imported_at = i;
    if (std::holds_alternative<FileStartedEvent>(events[i]) && first_file_at == events.size())
      first_file_at = i;
  }
  EXPECT_EQ(stages, (std::vector<RunStage>{RunStage::kPreparing, RunStage::kImporting,
                                           RunStage::kConverting}));
  EXPECT_LT(imported_at, first_file_at);
  EXPECT_EQ(recorder.All<ImportedEvent>().at(0).found, 40);
  EXPECT_TRUE(std::holds_alternative<SummaryEvent>(events.back()));
  EXPECT_FALSE(recorder.All<EchoEvent>().empty());
  EXPECT_TRUE(recorder.All<ProblemEvent>().empty());

  const std::vector<FileFinishedEvent> finished = recorder.All<FileFinishedEvent>();
  ASSERT_EQ(finished.size(), 40u);
  for (size_t i = 0; i < finished.size(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "in/doc%02zu.psd", i);
    EXPECT_EQ(finished[i].file.inputPath, scratch.Path(name));
    EXPECT_TRUE(finished[i].ok) << finished[i].file.failure;
  }
  EXPECT_EQ(recorder.Count<FileStartedEvent>(), 40u);
  // The last document's output is checked pixel by pixel as an 8×8 quadrant JPEG.
  testing::ExpectQuadrantJpeg(context.run.OutputFolder + "doc39.jpg", 8, 8);
}

TEST_F(RunApiTest, APauseHoldsNewFilesUntilItIsWithdrawn) {
  Documents(12);
  size_t started_when_paused = 0;
  recorder.OnEvent([&](const RunEvent& event) {
    // On the first finished event, this pauses the run and records how many files had started by
    // then.
    if (std::holds_alternative<FileFinishedEvent>(event) && !control.PauseRequested() &&
        started_when_paused == 0) {
      control.RequestPause(true);
      started_when_paused = recorder.Count<FileStartedEvent>();
    }
  });
  std::thread run([&] { Run(); });
  // While paused nothing starts: the files in hand finish and the run waits.
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  const size_t started_while_paused = recorder.Count<FileStartedEvent>();
  // Checked once with no wait: while paused the run has not produced its summary.
  EXPECT_FALSE(recorder.WaitFor<SummaryEvent>(std::chrono::milliseconds(0)));
  control.RequestPause(false);
  run.join();

  EXPECT_GT(started_when_paused, 0u);
  // No file starts during the pause.
  EXPECT_EQ(started_while_paused, started_when_paused);
  EXPECT_EQ(recorder.All<SummaryEvent>().at(0).converted, 12);
}

TEST_F(RunApiTest, AStopEndsAfterTheFilesInHand) {
  Documents(20);
  recorder.OnEvent([&](const RunEvent& event) {
    // The stop is asked for from inside the fifth finished event.
    if (std::holds_alternative<FileFinishedEvent>(event) &&
        recorder.Count<FileFinishedEvent>() == 5)
      control.RequestStop();
  });
  const SummaryEvent summary = Run();
  EXPECT_TRUE(summary.stopped);
  EXPECT_EQ(recorder.Count<StoppingEvent>(), 1u);
  // Every file that started finished; nothing started after the stop was seen.
  const size_t started = recorder.Count<FileStartedEvent>();
  // The files already in hand still finish after the stop.
  EXPECT_EQ(recorder.Count<FileFinishedEvent>(), started);
  EXPECT_LT(started, 20u);
  EXPECT_EQ(summary.converted, static_cast<int32_t>(started));
  const std::vector<RunEvent> events = recorder.Events();
  const auto stopping = std::find_if(events.begin(), events.end(), [](const RunEvent& e) {
    return std::holds_alternative<StoppingEvent>(e);
  });
  // Nothing starts after the StoppingEvent.
  EXPECT_TRUE(std::none_of(stopping, events.end(), [](const RunEvent& e) {
    return std::holds_alternative<FileStartedEvent>(e);
  }));
}

// A worker busy on one file for seconds does not delay the stop: the run's
// wait wakes on the request.
TEST_F(RunApiTest, AStopIsSeenAtOnceWhileAWorkerIsBusy) {
  Documents(3);
  // Going by their names, these variables hold the worker on doc00.psd and set a per-file time
  // limit of 3000 ms.
  ScopedEnv hang("PICTAVO_TEST_HANG_ON", "doc00.psd");
  ScopedEnv limit("PICTAVO_TEST_FILE_TIME_LIMIT_MS", "3000");
  // One worker, so doc00 is the only file in hand when the stop is asked for.
  context.settings.Jobs = 1;
  std::thread run([&] { Run(); });
  ASSERT_TRUE(recorder.WaitFor<FileStartedEvent>(std::chrono::seconds(10)));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // doc00 is in hand
  const Clock::time_point asked = Clock::now();
  control.RequestStop();
  const std::optional<Clock::time_point> seen =
      recorder.WaitFor<StoppingEvent>(std::chrono::seconds(10));
  run.join();
  ASSERT_TRUE(seen);
  // Measured up to the moment the Recorder stamped the StoppingEvent in Publish.
  const auto latency = std::chrono::duration_cast<std::chrono::milliseconds>(*seen - asked);
  EXPECT_LT(latency.count(), 50) << "the stop was seen " << latency.count()
                                 << " ms after it was asked for";
  EXPECT_EQ(recorder.Count<FileStartedEvent>(), 1u);
  EXPECT_TRUE(recorder.All<SummaryEvent>().at(0).stopped);
}

TEST_F(RunApiTest, AProblemEndsTheRunAsAValue) {
  // A JPEG quality of 0 is refused as kInvalidQuality for "jpg". The run ends before any document
  // is counted or started.
  context.settings.JPGQuality = 0;
  Documents(1);
  const SummaryEvent summary = Run();
  EXPECT_EQ(summary.found, 0);
  const std::vector<ProblemEvent> problems = recorder.All<ProblemEvent>();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].problem, RunProblem::kInvalidQuality);
  EXPECT_EQ(problems[0].subject, "jpg");
  EXPECT_TRUE(recorder.All<FileStartedEvent>().empty());
}

}  // namespace
}  // namespace pictavo
