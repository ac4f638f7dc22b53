#include "app/worker_mode.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <new>
#include <string>

#include "batch/workers/worker_process.h"
#include "batch/workers/worker_service.h"

namespace pictavo {
namespace {

std::string EnvironmentText(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

}  // namespace

bool IsWorkerMode(int argc, char** argv) {
  return argc == 2 && argv[1] != nullptr && kWorkerModeSwitch == argv[1];
}

int RunWorkerMode() {
  // A worker must not outlive its driver, even in the middle of a file.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // A file-size limit then fails the write with an error the file's reason
  // can name, instead of ending the worker.
  std::signal(SIGXFSZ, SIG_IGN);
  // Running out of memory (the address-space limit) ends the worker with a
  // code its driver can name, not with an exception nobody catches.
  std::set_new_handler([] { _exit(kWorkerOutOfMemoryExit); });

  WorkerTestHooks hooks;
#ifdef PICTAVO_TEST_HOOKS
  hooks.crashOn = EnvironmentText("PICTAVO_TEST_CRASH_ON");
  hooks.hangOn = EnvironmentText("PICTAVO_TEST_HANG_ON");
#endif
  return ServeConversions(kWorkerChannelFd, hooks);
}

void ChooseConversionProcesses() {
  if (!EnvironmentText("PICTAVO_CONVERT_IN_PROCESS").empty()) return;
  // The running executable itself, even should its file be replaced while
  // the run goes on. Without /proc the files are converted in this process.
  constexpr const char* kSelf = "/proc/self/exe";
  if (access(kSelf, X_OK) == 0) SetWorkerExecutable(kSelf);
}

}  // namespace pictavo
