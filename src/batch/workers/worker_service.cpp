#include "batch/workers/worker_service.h"

#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <optional>

#include "batch/workers/worker_limits.h"
#include "pipeline/convert_image.h"
#include "platform/replace_file.h"

namespace pictavo {
namespace {

std::string FileNameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Blocks until a whole message has arrived; nothing when the channel closed
// or broke first.
std::optional<WorkerMessage> ReadMessage(int fd, MessageReader& reader) {
  char buffer[4096];
  for (;;) {
    if (auto message = reader.Next()) return message;
    if (reader.broken()) return std::nullopt;
    // The next request of a run of small files comes within a fraction of a
    // millisecond: looking for it a few times first spares the worker the
    // sleep and the wake-up, which take longer than such a file.
    ssize_t got = -1;
    for (int look = 0; look < 50 && got < 0; ++look) {
      got = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
      if (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) break;
      if (got < 0) sched_yield();
    }
    if (got > 0) {
      reader.Append(buffer, static_cast<size_t>(got));
      continue;
    }
    if (got == 0) return std::nullopt;
    got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return std::nullopt;
    reader.Append(buffer, static_cast<size_t>(got));
  }
}

bool SendAll(int fd, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

void ApplyTestHooks(const WorkerTestHooks& hooks, const std::string& input) {
  const std::string name = FileNameOf(input);
  if (!hooks.crashOn.empty() && name == hooks.crashOn) {
    // As a real crash ends the process, whatever handler a sanitizer put in.
    std::signal(SIGSEGV, SIG_DFL);
    std::raise(SIGSEGV);
  }
  if (!hooks.hangOn.empty() && name == hooks.hangOn) {
    for (;;) pause();
  }
}

}  // namespace

WorkerResult ConvertRequest(const WorkerSetup& setup, const DecorResources& decor,
                            const WorkerRequest& request) {
  WorkerResult result;
  result.file = request.file;
  FileJob& file = result.file;
  RunState run = setup.run;
  run.CurrentInput = file.inputPath;
  run.RelativeFolder = file.relativeFolder;
  run.FileCounter = file.fileCounter;
  run.RandomNumber = file.randomNumber;

  Conversion conversion;
  if (!conversion.Render(setup.settings, run, decor, file)) return result;
  result.ok =
      conversion.Write(request.temporaryPath, Conversion::Placement::kNewOnly, file.failure);
  return result;
}

int ServeConversions(int fd, const WorkerTestHooks& hooks) {
  MessageReader reader;
  std::optional<WorkerMessage> first = ReadMessage(fd, reader);
  if (!first) return 0;  // the driver went before the run began
  if (first->kind != WorkerMessageKind::kSetup) return 2;
  std::optional<WorkerSetup> setup = DecodeSetup(first->payload);
  if (!setup) return 2;

  // The driver has loaded the same font or picture already; should it fail
  // here all the same, every file fails rather than going out without its
  // watermark. The picture is decoded once, within the address-space limit.
  LimitAddressSpace(setup->settings);
  // The driver flushes the results in groups before it renames them.
  SetNewFileFlush(NewFileFlush::kByCaller);
  DecorResources decor;
  const std::string decor_failure = LoadDecorResources(setup->settings, decor);

  while (std::optional<WorkerMessage> message = ReadMessage(fd, reader)) {
    if (message->kind != WorkerMessageKind::kConvert) return 2;
    std::optional<WorkerRequest> request = DecodeRequest(message->payload);
    if (!request) return 2;
    ApplyTestHooks(hooks, request->file.inputPath);
    AllowCpuSeconds(kCpuSecondsPerFile);
    WorkerResult result;
    if (!decor_failure.empty()) {
      result.file = request->file;
      result.file.failure = decor_failure;
    } else {
      result = ConvertRequest(*setup, decor, *request);
    }
    if (!SendAll(fd, FrameMessage(WorkerMessageKind::kResult, EncodeResult(result)))) return 2;
  }
  return reader.broken() ? 2 : 0;
}

}  // namespace pictavo
