// Measures the window's Convert on a real display: the time from the
// command to the first file's start, and how closely the progress dialog
// follows the workers on a run of many small documents (how many distinct
// counts it drew against the number of files, how often it drew, and how far
// the drawn count was behind the workers when the run ended). The command
// line converts the same documents for comparison.
//
// Build and run (starts its own Xvfb when DISPLAY is unset); the
// environment may set the number of files (PICTAVO_BENCH_FILES, 500), their
// side in pixels (PICTAVO_BENCH_SIDE, 16) and the Jobs setting
// (PICTAVO_BENCH_JOBS, 0: one per processor):
//   cmake --build build --target pictavo_gui_progress_bench
//   build/tests/gui/pictavo_gui_progress_bench

#include <gtest/gtest.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "batch/workers/worker_process.h"
#include "gui/main_window/box_entries.h"
#include "gui/run/progress_dialog.h"
#include "gui/window/recorders.h"
#include "gui/window/window_fixture.h"
// After the toolkit's headers: FreeImage's names clash with theirs.
#include "batch/batch_fixtures.h"

namespace pictavo::gui {
namespace {

using Clock = std::chrono::steady_clock;

int EnvNumber(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::atoi(text) : fallback;
}

const int g_files = EnvNumber("PICTAVO_BENCH_FILES", 500);
const int g_jobs = EnvNumber("PICTAVO_BENCH_JOBS", 0);
const int g_side = EnvNumber("PICTAVO_BENCH_SIDE", 16);

double MillisBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

class ProgressBench : public WindowTest {};

TEST_F(ProgressBench, SmallDocuments) {
  SetWorkerExecutable(PICTAVO_EXE);
  Open([](Settings& s) { s.Jobs = g_jobs; });
  const std::string in = scratch_.MakeFolder("in");
  const std::string out = scratch_.MakeFolder("out");
  for (int i = 0; i < g_files; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "doc%04d.psd", i);
    ASSERT_TRUE(testing::WriteQuadrantPsd(in + name, g_side, g_side));
    session_.context.inputs.Add(in + name, "");
  }
  AddFolderToHistory(session_.context.settings, out);
  session_.context.run.OutputFolder = out;
  window_->RefillFolderBox();

  // Read once the run has ended, before OK closes the dialog.
  std::vector<int32_t> drawn;
  RunSnapshot final_snapshot;
  int32_t workers_at_end = 0, drawn_at_end = 0;
  Clock::time_point ended_seen;
  struct Script : wxTimer {
    std::function<void()> tick;
    void Notify() override { tick(); }
  } script;
  // How far the drawn count is behind the workers, sampled every 5 ms.
  int64_t lag_sum = 0, lag_samples = 0;
  int32_t lag_max = 0;
  script.tick = [&] {
    auto* dialog = dynamic_cast<ProgressDialog*>(OpenModalDialog());
    if (dialog == nullptr) return;
    if (dialog->running()) {
      const int32_t shown = dialog->drawn_numbers().empty() ? 0 : dialog->drawn_numbers().back();
      const int32_t lag = dialog->workers_now() - shown;
      lag_sum += lag;
      ++lag_samples;
      lag_max = std::max(lag_max, lag);
      return;
    }
    ended_seen = Clock::now();
    drawn = dialog->drawn_numbers();
    final_snapshot = dialog->final_snapshot();
    workers_at_end = dialog->workers_at_end();
    drawn_at_end = dialog->drawn_at_end();
    dialog->EndModal(wxID_OK);
  };
  script.Start(5);
  const Clock::time_point command = Clock::now();
  window_->RunCommand(CommandId::Convert);
  script.Stop();
  SetWorkerExecutable("");

  ASSERT_EQ(final_snapshot.summary.converted, g_files);
  const std::set<int32_t> distinct(drawn.begin(), drawn.end());
  const double to_first = MillisBetween(command, final_snapshot.first_started);
  const double run_ms = MillisBetween(final_snapshot.first_started, ended_seen);
  std::printf("files: %d of %dx%d pixels, jobs setting: %d\n", g_files, g_side, g_side, g_jobs);
  std::printf("Convert to first file started: %.1f ms\n", to_first);
  std::printf("first file to end seen by the dialog: %.0f ms (%.1f files/s)\n", run_ms,
              g_files * 1000.0 / run_ms);
  std::printf("counts drawn: %zu distinct of %d files (%zu redraws, %.1f redraws/s)\n",
              distinct.size(), g_files, drawn.size(), drawn.size() * 1000.0 / run_ms);
  std::printf(
      "while running: drawn count behind the workers by %.2f files on average, %d at most "
      "(%lld samples)\n",
      lag_samples ? static_cast<double>(lag_sum) / lag_samples : 0.0, lag_max,
      static_cast<long long>(lag_samples));
  std::printf("at the end: workers at %d, dialog had drawn %d (lag %d files)\n", workers_at_end,
              drawn_at_end, workers_at_end - drawn_at_end);

  const std::string line_out = scratch_.MakeFolder("line");
  const Clock::time_point line_start = Clock::now();
  const RunResult line = RunPictavo(scratch_, {"-i", in, "-o", line_out, "-q"});
  std::printf("command line, same documents: %.0f ms (exit %d)\n",
              MillisBetween(line_start, Clock::now()), line.exit_code);
}

}  // namespace
}  // namespace pictavo::gui
