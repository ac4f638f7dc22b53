#include "app/console_run.h"

#include <optional>
#include <string>
#include <type_traits>
#include <variant>

#include "app/console_lines.h"
#include "app/exit_status.h"
#include "batch/run/batch_driver.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/interrupts.h"

namespace pictavo {

int RunBatch(Context& context, bool quiet) {
  ConsoleLines lines(context.messages, quiet, context.run.RunMode == "DEBUG");
  RunControl control;
  // Signals are watched from the start of the conversion: before it, they
  // end the process at once as they always do.
  std::optional<InterruptWatch> interrupts;
  BatchOptions options;
  options.interrupts = [&interrupts]() -> const InterruptWatch* { return &interrupts.emplace(); };
  options.progressTicks = !quiet && context.run.RunMode != "DEBUG";
  ExitStatusSink status(lines);
  RunConversionBatch(context, status, control, options);
  if (interrupts) interrupts->RaisePending();
  return context.settings.ExitStatus != 0 ? status.code() : kExitSuccess;
}

}  // namespace pictavo
