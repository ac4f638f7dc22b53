#include "app/startup.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "app/dispatcher.h"
#include "app/parameters.h"
#include "app/worker_mode.h"
#include "platform/console.h"
#include "platform/instance_lock.h"
#include "platform/signals.h"

namespace pictavo {

int RunProgram(int argc, char** argv, const WindowFace& window_face) {
  IgnoreBrokenPipes();

  // A conversion worker of a running batch takes no lock and has no face.
  if (IsWorkerMode(argc, argv)) return RunWorkerMode();
  ChooseConversionProcesses();

  // One instance at a time, window or command line: a second start ends
  // silently, before its parameters are looked at. When no lock file can be
  // had at all, saying so beats a silent end that looks like success.
  InstanceLock::Attempt lock = InstanceLock::Take(TitleString());
  if (lock.outcome == InstanceLock::Outcome::kHeldElsewhere) return 0;
  if (lock.outcome == InstanceLock::Outcome::kUnavailable) {
    PrintLine("Error: Cannot take the single-instance lock (" + lock.error + ")");
    return 0;
  }

  auto context = std::make_unique<Context>();
  context->settings.InstanceMutex = 1;

  const DispatchResult result = Dispatch(*context, ParametersFromArgv(argc, argv));
  if (result.outcome == DispatchOutcome::Done) return result.exit_code;
  context.reset();
  if (const std::string line = window_face(result, argc, argv); !line.empty()) PrintLine(line);
  return 0;
}

}  // namespace pictavo
