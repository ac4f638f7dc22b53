#pragma once

#include <functional>
#include <string>

#include "batch/context.h"
#include "batch/run_control.h"
#include "batch/run_events.h"
#include "decor/decor_resources.h"
#include "platform/interrupts.h"

namespace pictavo {

struct BatchOptions {
  // Asked for just before the conversion starts: the signals that end it at
  // once (the command line's Ctrl-C), the files in hand dropped. Nothing
  // when the face has no such signals.
  std::function<const InterruptWatch*()> interrupts;
  // ProgressEvents at least ten times a second while files are in hand.
  bool progressTicks = false;
};

// One batch run from the checks to the summary, as the command line starts
// it: normalises and checks the input and output paths and the conversion
// type, reviews the settings that would make every file fail, fills the
// run-wide output fields of context.run, collects the inputs on a task
// thread and converts them on another. Everything it finds is published to
// `sink` in order: the stages, the echo of the paths and settings, the
// problem that ends it early, skipped inputs, the import count, each file's
// outcome and the summary. `control` stops it after the files in hand or
// holds it before the next file. Returns the summary it published (nothing
// found and nothing converted when a problem ended it).
SummaryEvent RunConversionBatch(Context& context, EventSink& sink, RunControl& control,
                                const BatchOptions& options = {});

// The run-wide output fields of `run` for its OutputExtension: the
// FreeImage format of the format's row, the format's depth setting, its save
// flags, and AutoBpp when the depth is left to each image.
void SetOutputFields(const Settings& settings, const FormatTables& formats, RunState& run);

// The conversion of a run whose inputs are in context.inputs already, with
// its checks passed and its output fields set: what RunConversionBatch does
// once its import has ended, and what the window runs for its file list.
// `decor` holds what the checks loaded for the watermark. Publishes the
// converting stage, each file's outcome and the summary, and returns it.
SummaryEvent ConvertCollectedInputs(Context& context, EventSink& sink, RunControl& control,
                                    const BatchOptions& options, DecorResources& decor);

enum class FolderProblem {
  kNone,
  kIncorrect,  // begins with ".."
  kMissing,    // not an existing folder
};

struct NormalisedFolder {
  std::string path;  // ending in "/"
  FolderProblem problem = FolderProblem::kNone;
};

// A folder text as the run uses it: a relative folder (not beginning with
// "/", a leading "./" dropped) is taken below `program_folder`, and the
// result ends in "/". A text beginning with ".." is refused before anything
// else.
NormalisedFolder NormaliseFolder(const std::string& path, const std::string& program_folder);

}  // namespace pictavo
