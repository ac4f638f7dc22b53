#pragma once

#include "batch/context.h"

namespace pictavo {

// A command-line batch run with its console lines: the run core's events
// become the lines of the run. Progress and result lines come from the
// message table and are left out when `quiet`; "Error: " lines are always
// printed and end the run; the settings echo and one block of lines per file
// are printed in debug mode (RunMode "DEBUG"). When standard error is a
// terminal, outside quiet and debug mode, a progress line follows the
// conversion there. Ctrl-C, SIGTERM or a hang-up during the conversion stop
// it at once and end the process by that signal once the summary is out.
// Returns 0, or with --exit-status (Settings::ExitStatus) the code of
// app/exit_status.h: 2 after an "Error: " line, 1 when a file failed or
// nothing was converted.
int RunBatch(Context& context, bool quiet);

}  // namespace pictavo
