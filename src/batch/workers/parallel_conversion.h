#pragma once

#include "batch/context.h"
#include "batch/run_control.h"
#include "batch/run_events.h"
#include "platform/interrupts.h"

namespace pictavo {

// Most files a run converts at once, whatever is asked.
inline constexpr int kMaxJobs = 64;

// How many files a run converts at once: `Jobs` when positive, otherwise one
// per processor the process may run on; at least 1, at most kMaxJobs.
int ResolveJobs(const Settings& settings);

// The task procedure of a conversion in worker processes of
// WorkerExecutable(), and what the batch driver runs in their place of the
// in-process worker. Converts context.inputs with up to ResolveJobs workers
// at once, within the memory budget of `Max Memory`, and commits the
// results strictly in list order: the temporary file a worker wrote is
// renamed to where RunOutputs places the output, the file time is set, the
// file's FileFinishedEvent is published, the counter and random number
// advance, and the progress record is updated, exactly as converting one
// file after another would leave them.
//
// A worker that crashes, goes over a limit or takes longer than the time a
// file may take costs that file only: it is killed, its temporary file
// removed, and a fresh worker takes the next file. A stop request (or
// clearing `running`) keeps new files from starting; those in hand are
// finished. A pause request holds new files back until it is withdrawn.
// Either request wakes the loop at once. A signal noted by `interrupts`
// ends the run at once: the workers are killed, the results that are next
// in list order are committed, every other temporary file is removed. With
// `progress_ticks`, ProgressEvents follow the run ten times a second.
// Sets `count` at the end and returns 0.
int ParallelConversionWorker(Context& context, EventSink& sink, RunControl& control,
                             const InterruptWatch* interrupts, bool progress_ticks);

}  // namespace pictavo
