// The window's run on its own thread, without a window: the record it
// fills, holding the next file while the break question is shown, stopping
// after the files in hand, and a document that crashes its worker.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "batch/batch_fixtures.h"
#include "batch/run/batch_driver.h"
#include "batch/workers/worker_process.h"
#include "gui/run/conversion_run.h"
#include "platform/file_info.h"
#include "settings/defaults.h"
#include "support/run_pictavo.h"
#include "support/scoped_env.h"

namespace pictavo::gui {
namespace {

using namespace std::chrono_literals;

class ConversionRunTest : public ::testing::Test {
 protected:
  ConversionRunTest() {
    SetWorkerExecutable(PICTAVO_EXE);
    ApplyDefaults(context.settings, EnabledFormatsOf(context.formats), false);
    ResetRunState(context);
    context.run.OutputFolder = scratch.MakeFolder("out");
    context.run.OutputExtension = "jpg";
    context.run.InputFormat = "psd";
    SetOutputFields(context.settings, context.formats, context.run);
  }
  ~ConversionRunTest() override { SetWorkerExecutable(""); }

  // Documents doc00.psd ... in the input list; `side` pixels square.
  void Documents(int count, uint32_t side = 16) {
    for (int i = 0; i < count; ++i) {
      const std::string path = scratch.Path(Name(i) + ".psd");
      ASSERT_TRUE(testing::WriteQuadrantPsd(path, side, side));
      context.inputs.Add(path, "");
    }
  }
  static std::string Name(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "doc%02d", i);
    return name;
  }
  bool Written(int i) const {
    const auto info = StatPath(scratch.Path("out/" + Name(i) + ".jpg"));
    return info && info->isRegular;
  }

  static bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(2ms);
    }
    return true;
  }

  ScratchDir scratch;
  Context context;
};

TEST_F(ConversionRunTest, ConvertsTheListAndRecordsEveryFile) {
  Documents(6);
  ConversionRun run(context, nullptr);
  run.Start();
  ASSERT_TRUE(WaitUntil([&] { return run.Ended(); }, 60s));
  run.Join();
  const RunSnapshot snapshot = run.Snapshot();
  EXPECT_EQ(snapshot.number, 6);
  EXPECT_EQ(snapshot.path, context.inputs[5].path);
  EXPECT_EQ(snapshot.done, 6);
  EXPECT_EQ(snapshot.converted, 6);
  EXPECT_EQ(snapshot.summary.converted, 6);
  EXPECT_FALSE(snapshot.summary.stopped);
  // Small files take well under a second; the estimate counts a second.
  EXPECT_EQ(snapshot.last_duration, 1000);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    testing::ExpectQuadrantJpeg(scratch.Path("out/" + Name(i) + ".jpg"));
  }
}

TEST_F(ConversionRunTest, APauseHoldsTheNextFileAndLosesNone) {
  Documents(6);
  context.settings.Jobs = 1;
  ConversionRun run(context, nullptr);
  // The question is up before the first file: nothing starts until the
  // answer, and No lets every file through.
  run.Pause(true);
  run.Start();
  std::this_thread::sleep_for(400ms);
  EXPECT_EQ(run.Number(), 0);
  EXPECT_FALSE(run.Ended());
  run.Pause(false);
  ASSERT_TRUE(WaitUntil([&] { return run.Ended(); }, 60s));
  run.Join();
  EXPECT_EQ(run.Snapshot().summary.converted, 6);
  EXPECT_FALSE(run.Snapshot().summary.stopped);
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(Written(i)) << i;
}

TEST_F(ConversionRunTest, StopAfterAPauseFinishesOnlyTheFilesInHand) {
  // Documents large enough that the run is still going when it is paused.
  Documents(6, 1200);
  context.settings.Jobs = 1;
  ConversionRun run(context, nullptr);
  run.Start();
  ASSERT_TRUE(WaitUntil([&] { return run.Number() >= 1; }, 30s));
  run.Pause(true);
  const int32_t in_hand = run.Number();
  // While paused, the file in hand goes on but no other starts.
  std::this_thread::sleep_for(600ms);
  EXPECT_EQ(run.Number(), in_hand);
  run.Stop();
  run.Pause(false);
  ASSERT_TRUE(WaitUntil([&] { return run.Ended(); }, 60s));
  run.Join();
  const RunSnapshot snapshot = run.Snapshot();
  ASSERT_LT(in_hand, 6) << "the documents converted too fast to test a stop";
  EXPECT_TRUE(snapshot.summary.stopped);
  EXPECT_EQ(snapshot.number, in_hand);
  EXPECT_EQ(snapshot.summary.converted, in_hand);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Written(i), i < in_hand) << i;
}

TEST_F(ConversionRunTest, ADocumentThatCrashesItsWorkerFailsAlone) {
  Documents(6);
  ScopedEnv crash("PICTAVO_TEST_CRASH_ON", Name(2) + ".psd");
  ConversionRun run(context, nullptr);
  run.Start();
  ASSERT_TRUE(WaitUntil([&] { return run.Ended(); }, 60s));
  run.Join();
  const RunSnapshot snapshot = run.Snapshot();
  EXPECT_EQ(snapshot.summary.converted, 5);
  EXPECT_EQ(snapshot.done, 6);
  ASSERT_EQ(snapshot.failed.size(), 1u);
  EXPECT_EQ(snapshot.failed[0], context.inputs[2].path);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Written(i), i != 2) << i;
}

}  // namespace
}  // namespace pictavo::gui
