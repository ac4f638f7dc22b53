/*
 * Starts a run afresh while keeping the chosen mode, result size and converter pair.
 */
#include "batch/context.h"

#include "platform/process.h"
#include "settings/defaults.h"

namespace pictavo {

void ResetRunState(Context& context) {
  RunState& r = context.run;
  // Moving in a default RunState resets every field not copied over, so new fields start clean
  // unless listed here.
  RunState fresh;
  fresh.RunMode = r.RunMode;
  fresh.ResultWidth = r.ResultWidth;
  fresh.ResultHeight = r.ResultHeight;
  fresh.ConverterFrom = r.ConverterFrom;
  fresh.ConverterTo = r.ConverterTo;
  fresh.ProgramFolder = ProgramFolder();
  fresh.RandomNumber = DrawRandomNumber();
  fresh.FileCounter = 1;
  r = std::move(fresh);
  context.inputs.Clear();
  BuildSupportedExtensions(context.formats);
}

}  // namespace pictavo
