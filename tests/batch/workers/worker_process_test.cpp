#include "batch/workers/worker_process.h"

#include <poll.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/scratch_folder.h"

namespace pictavo {
namespace {

// The workers' bitmaps come from malloc; glibc backs them with transparent
// huge pages when its hugetlb tunable asks for it.
TEST(WorkerEnvironment, AsksGlibcForHugePagesAndKeepsEverythingElse) {
  struct Case {
    const char* what;
    std::vector<std::string> given;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"no tunables", {"HOME=/root"}, {"HOME=/root", "GLIBC_TUNABLES=glibc.malloc.hugetlb=1"}},
      {"other tunables are kept",
       {"GLIBC_TUNABLES=glibc.malloc.arena_max=2", "A=b"},
       {"GLIBC_TUNABLES=glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1", "A=b"}},
      {"an empty tunables text", {"GLIBC_TUNABLES="}, {"GLIBC_TUNABLES=glibc.malloc.hugetlb=1"}},
      {"a hugetlb choice from outside stays",
       {"GLIBC_TUNABLES=glibc.malloc.hugetlb=0"},
       {"GLIBC_TUNABLES=glibc.malloc.hugetlb=0"}},
      {"a name that only starts alike",
       {"GLIBC_TUNABLESX=1"},
       {"GLIBC_TUNABLESX=1", "GLIBC_TUNABLES=glibc.malloc.hugetlb=1"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> texts = c.given;
    std::vector<char*> environment;
    for (std::string& text : texts) environment.push_back(text.data());
    environment.push_back(nullptr);
    EXPECT_EQ(WorkerEnvironment(environment.data()), c.expected) << c.what;
  }
}

// A worker that sends its last result and ends at once (crashing on the
// next file, say): the result arrives with the end of the channel, and is
// read all the same before the end is reported.
TEST(WorkerProcess, AResultSentJustBeforeTheEndIsStillRead) {
  testing::ScratchFolder scratch;
  WorkerResult sent;
  sent.ok = true;
  sent.file.inputPath = "/in/a.psd";
  sent.file.outputPath = "/out/a.jpg";
  const std::string frame =
      scratch.Write("result.frame", FrameMessage(WorkerMessageKind::kResult, EncodeResult(sent)));
  // Takes its settings, writes the result to its channel and ends.
  const std::string worker = scratch.Write(
      "worker.sh", "#!/bin/sh\nhead -c 1 <&3 >/dev/null\ncat '" + frame + "' >&3\nexit 0\n");
  ASSERT_EQ(chmod(worker.c_str(), 0700), 0);

  std::string error;
  std::unique_ptr<WorkerProcess> process = WorkerProcess::Start(worker, "s", error);
  ASSERT_NE(process, nullptr) << error;
  pollfd wait{process->fd(), POLLIN, 0};
  std::vector<WorkerProcess::ReadState> states;
  WorkerMessage message;
  for (int round = 0;
       round < 100 && (states.empty() || states.back() != WorkerProcess::ReadState::kClosed);
       ++round) {
    poll(&wait, 1, 100);
    // Let the process end, so that its result and the end come together.
    usleep(20'000);
    const WorkerProcess::ReadState state = process->Read(message);
    if (state != WorkerProcess::ReadState::kWaiting) states.push_back(state);
    if (state == WorkerProcess::ReadState::kMessage) {
      ASSERT_EQ(message.kind, WorkerMessageKind::kResult);
      const std::optional<WorkerResult> result = DecodeResult(message.payload);
      ASSERT_TRUE(result);
      EXPECT_TRUE(result->ok);
      EXPECT_EQ(result->file.outputPath, "/out/a.jpg");
    }
  }
  EXPECT_EQ(states, (std::vector<WorkerProcess::ReadState>{WorkerProcess::ReadState::kMessage,
                                                           WorkerProcess::ReadState::kClosed}));
  process->Stop();
}

}  // namespace
}  // namespace pictavo
