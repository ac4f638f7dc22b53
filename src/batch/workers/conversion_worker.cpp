/*
 * Converts a batch one file at a time on the calling thread. Each entry goes to a FileConverter,
 * its result is saved through RunOutputs, and the outcome is published to the sink and copied into
 * the run state. The counter and random number advance only after a saved file, so later names and
 * macros see the new values.
 */
#include "batch/workers/conversion_worker.h"

#include <algorithm>
#include <mutex>

#include "batch/naming/run_outputs.h"
#include "formats/file_signature.h"
#include "platform/clock.h"
#include "platform/file_info.h"
#include "settings/defaults.h"
#include "settings/file_macros.h"

namespace pictavo {
namespace {

// A successful file is reported as taking at least a second, so that the
// progress dialog's estimate never runs ahead of the files.
constexpr int64_t kShortestDuration = 1000;

// Writes these fields under job.lock, the same lock the final count is set under; the duration is
// the previous file's, not this one's.
void PublishEntry(ConversionJob& job, int32_t number, const std::string& path, int64_t duration) {
  std::lock_guard<std::mutex> guard(job.lock);
  job.currentNumber = number;
  job.currentFile = path;
  job.lastDuration = duration;
}

}  // namespace

void RecordFileValues(RunState& run, const FileJob& file) {
  run.LoadedBpp = file.loadedBpp;
  // A zero size means the conversion never got that far, so the previous file's size and depth are
  // kept.
  if (file.resultWidth > 0 && file.resultHeight > 0) {
    run.ResultWidth = file.resultWidth;
    run.ResultHeight = file.resultHeight;
    if (run.AutoBpp) run.OutputBpp = file.outputBpp;
  }
  if (!file.outputPath.empty()) run.CurrentOutput = file.outputPath;
}

int ConversionWorker(Context& context, FileConverter& converter, EventSink& sink,
                     RunControl& control) {
  RunState& run = context.run;
  ConversionJob& job = context.job;
  const bool debug = run.CommandLineInput == 1 && run.RunMode == "DEBUG";
  int32_t number = 0;
  int32_t converted = 0;
  int64_t duration = 0;
  RunOutputs outputs(context.inputs, run.OutputFolder);

  for (const InputEntry& entry : context.inputs) {
    // Checked before each entry: a stop, or a stop that arrives while paused (WaitWhilePaused
    // returns false), ends the loop with a single StoppingEvent.
    if (!job.running || control.StopRequested() || !control.WaitWhilePaused()) {
      sink.Publish(StoppingEvent{});
      break;
    }
    ++number;
    run.CurrentInput = entry.path;
    run.RelativeFolder = entry.subfolder;
    PublishEntry(job, number, entry.path, duration);
    if (context.settings.KeepSubfolders) EnsureOutputFolder(run.OutputFolder, run.RelativeFolder);
    sink.Publish(FileStartedEvent{number, entry.path});
    FileFinishedEvent finished;
    if (debug) finished.signature = DetectFileSignature(entry.path);

    FileJob file;
    file.inputPath = entry.path;
    file.relativeFolder = entry.subfolder;
    file.fileCounter = run.FileCounter;
    file.randomNumber = run.RandomNumber;
    const int64_t started = MonotonicMillis();
    const OutputWriter save = [&converter](const std::string& path, std::string& failure) {
      return converter.Save(path, failure);
    };
    // Commit runs only when Convert produced a result; it places the output and calls save, which
    // writes the converter's kept result there.
    const bool saved =
        converter.Convert(file) && outputs.Commit(OutputFolderFor(context.settings, run, file),
                                                  file, save, finished.renamedFrom);
    RecordFileValues(run, file);
    finished.file = file;
    finished.ok = saved;
    sink.Publish(finished);

    if (saved) {
      ++converted;
      // For example, a file saved in 300 ms reports 1000; the value is published together with the
      // next entry.
      duration = std::max(MonotonicMillis() - started, kShortestDuration);
      run.RandomNumber = DrawRandomNumber();
      ++run.FileCounter;
      ApplyFileTimestamp(context.settings, run.CurrentInput, run.CurrentOutput);
    } else {
      // A failed file reports zero and uses up no counter or random number.
      duration = 0;
    }
  }

  std::lock_guard<std::mutex> guard(job.lock);
  job.count = converted;
  return 0;
}

void EnsureOutputFolder(const std::string& output_folder, const std::string& relative_folder) {
  if (IsFolder(output_folder + relative_folder)) return;
  std::string folder = output_folder;
  size_t start = 0;
  // Walks the segments in turn: "a/b/" creates "a/" and then "a/b/" below output_folder, and empty
  // segments from doubled slashes are skipped.
  while (start < relative_folder.size()) {
    size_t slash = relative_folder.find('/', start);
    if (slash == std::string::npos) slash = relative_folder.size();
    if (slash > start) {
      folder += relative_folder.substr(start, slash - start) + "/";
      if (!IsFolder(folder)) MakeFolder(folder);
    }
    start = slash + 1;
  }
}

bool ApplyFileTimestamp(const Settings& settings, const std::string& input,
                        const std::string& output) {
  switch (settings.FileTimestamp) {
    case 1: {
      auto info = StatPath(input);
      return info && SetModificationTime(output, info->mtimeSeconds, info->mtimeNanos);
    }
    case 2:
      return SetModificationTime(output, LocalSecondsToPosix(settings.CustomTimestamp));
    default:
      return true;
  }
}

}  // namespace pictavo
