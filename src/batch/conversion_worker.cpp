/*
 * Runs the conversion over every collected input in collection order. For each entry it publishes
 * progress, makes the output sub-folder if asked, converts through the FileConverter and commits
 * the result through RunOutputs, then copies the file's values into RunState. Success advances the
 * file counter and random number and applies the timestamp setting, while failure reports a zero
 * duration. Debug lines print only for command-line runs in DEBUG mode, and at the end count holds
 * the number converted.
 */
#include "batch/conversion_worker.h"

#include <algorithm>
#include <mutex>

#include "batch/output_naming.h"
#include "batch/run_outputs.h"
#include "formats/file_signature.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/file_info.h"
#include "settings/defaults.h"

namespace pictavo {
namespace {

// A successful file is reported as taking at least a second, so that the
// progress dialog's estimate never runs ahead of the files.
constexpr int64_t kShortestDuration = 1000;

void PublishEntry(ConversionJob& job, int32_t number, const std::string& path, int64_t duration) {
  std::lock_guard<std::mutex> guard(job.lock);
  job.currentNumber = number;
  job.currentFile = path;
  job.lastDuration = duration;
}

}  // namespace

void RecordFileValues(RunState& run, const FileJob& file) {
  run.LoadedBpp = file.loadedBpp;
  // Size and automatic bpp follow only a file that reported a positive size, so a failed file
  // leaves the earlier values; LoadedBpp is always copied.
  if (file.resultWidth > 0 && file.resultHeight > 0) {
    run.ResultWidth = file.resultWidth;
    run.ResultHeight = file.resultHeight;
    if (run.AutoBpp) run.OutputBpp = file.outputBpp;
  }
  if (!file.outputPath.empty()) run.CurrentOutput = file.outputPath;
}

int ConversionWorker(Context& context, FileConverter& converter) {
  RunState& run = context.run;
  ConversionJob& job = context.job;
  const bool debug = run.CommandLineInput == 1 && run.RunMode == "DEBUG";
  int32_t number = 0;
  int32_t converted = 0;
  int64_t duration = 0;
  RunOutputs outputs(context.inputs, run.OutputFolder);

  for (const InputEntry& entry : context.inputs) {
    // Checked before each entry; the entry in hand always runs to its end.
    if (!job.running) break;
    ++number;
    run.CurrentInput = entry.path;
    run.RelativeFolder = entry.subfolder;
    // The duration published here is that of the previous entry: 0 after a failure, at least 1000
    // ms after a success.
    PublishEntry(job, number, entry.path, duration);
    if (context.settings.KeepSubfolders) EnsureOutputFolder(run.OutputFolder, run.RelativeFolder);
    if (debug) {
      PrintLine("Processing: " + entry.path);
      PrintLine("File Format: " + DetectFileSignature(entry.path));
    }

    FileJob file;
    file.inputPath = entry.path;
    file.relativeFolder = entry.subfolder;
    file.fileCounter = run.FileCounter;
    file.randomNumber = run.RandomNumber;
    const int64_t started = MonotonicMillis();
    const OutputWriter save = [&converter](const std::string& path, std::string& failure) {
      return converter.Save(path, failure);
    };
    std::string renamed_from;
    const bool saved =
        converter.Convert(file) &&
        outputs.Commit(OutputFolderFor(context.settings, run, file), file, save, renamed_from);
    // Runs for failures too, so whatever a failed FileJob filled in still reaches RunState.
    RecordFileValues(run, file);

    if (saved) {
      if (debug && !renamed_from.empty()) PrintLine(RenamedLine(renamed_from, file.outputPath));
      if (debug) PrintLine("[OK] Saving As: " + run.CurrentOutput);
      if (debug && !file.note.empty()) PrintLine("Note: " + file.note);
      ++converted;
      // Example: a save taking 300 ms reports 1000, one taking 2500 ms reports 2500.
      duration = std::max(MonotonicMillis() - started, kShortestDuration);
      run.RandomNumber = DrawRandomNumber();
      ++run.FileCounter;
      ApplyFileTimestamp(context.settings, run.CurrentInput, run.CurrentOutput);
    } else {
      duration = 0;
      if (debug) {
        PrintLine("[ERROR] Unable to convert the file!");
        if (!file.failure.empty()) PrintLine("Reason: " + file.failure);
      }
    }
  }

  std::lock_guard<std::mutex> guard(job.lock);
  // count is overwritten, not added to, so it ends as the number converted in this pass.
  job.count = converted;
  return 0;
}

std::string RenamedLine(const std::string& wanted, const std::string& saved) {
  return "Renamed: " + wanted + " was already written in this run; saving as " + saved;
}

// Adds one path component at a time and makes each missing folder; empty components are passed
// over, so "a//b/" makes output/a/ then output/a/b/.
void EnsureOutputFolder(const std::string& output_folder, const std::string& relative_folder) {
  if (IsFolder(output_folder + relative_folder)) return;
  std::string folder = output_folder;
  size_t start = 0;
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
  // 1 copies the input's modification time with nanoseconds, 2 sets the configured local time
  // converted to POSIX seconds, and any other value leaves the file as it is and counts as
  // success.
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
