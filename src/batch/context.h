#pragma once

#include "batch/collection/input_list.h"
#include "batch/conversion_job.h"
#include "formats/format_tables.h"
#include "settings/message_table.h"
#include "settings/run_state.h"
#include "settings/settings.h"

namespace pictavo {

// Everything a run works on, passed by reference so that tests can build as
// many independent contexts as they need.
struct Context {
  Settings settings;
  RunState run;
  InputList inputs;
  FormatTables formats;
  MessageTable messages;
  ConversionJob job;
};

// Resets the run state for a new run or input list: draws a new random number,
// restarts the file counter, empties the input list and rebuilds the
// supported extensions. RunMode and the result size are kept.
void ResetRunState(Context& context);

}  // namespace pictavo
