#pragma once

// Runs of the executable under test that RunPictavo cannot make: held at a
// chosen point of their output so that a test can change the files between
// two steps of the run, without root's power over file permissions, and ended
// by force should they hang.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "support/run_pictavo.h"

namespace pictavo {

struct WatchedRunOptions {
  // Working folder and added environment, as for RunPictavo (stdin_text and
  // stdout_closed are not used: standard input is /dev/null).
  RunOptions run;
  // When running as root, the run (and its workers) loses the capabilities
  // that pass over file permissions, so that a folder or file with mode 000
  // is as unreadable to it as to anyone else.
  bool honour_permissions = false;
  // When `while_held` is set: standard output takes `held_after_bytes` bytes
  // of the run's output and then no more, so the run waits at its next line
  // while `while_held` changes what it will work on; the rest is read after.
  // The number comes from the output of an earlier, identical run.
  std::function<void()> while_held;
  size_t held_after_bytes = 0;
  // A run still going after this long is killed and reported as hung.
  int deadline_seconds = 120;
};

struct WatchedRunResult : RunResult {
  bool hung = false;  // killed at the deadline
  bool held = false;  // the output filled up as asked and `while_held` ran
};

WatchedRunResult RunPictavoWatched(const ScratchDir& scratch, const std::vector<std::string>& args,
                                   const WatchedRunOptions& options);

// True when a run with `honour_permissions` is kept out of a folder of mode
// 000: always for other users than root; for root, when its capabilities can
// be dropped here (a container may not allow it).
bool PermissionsCanBeHonoured(const ScratchDir& scratch);

}  // namespace pictavo
