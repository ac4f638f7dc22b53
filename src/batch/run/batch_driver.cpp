#include "batch/run/batch_driver.h"

#include <cstdlib>
#include <optional>

#include "batch/collection/input_collection.h"
#include "batch/run/settings_checks.h"
#include "batch/workers/conversion_worker.h"
#include "batch/workers/in_process_converter.h"
#include "batch/workers/parallel_conversion.h"
#include "batch/workers/worker_process.h"
#include "decor/decor_resources.h"
#include "formats/format_settings.h"
#include "formats/format_tables.h"
#include "platform/file_info.h"
#include "settings/file_macros.h"

namespace pictavo {
namespace {

std::string FileNamePart(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderPart(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Normalises a folder text in place; the matching problem when it cannot be
// used.
std::optional<RunProblem> UseFolder(std::string& folder, const std::string& program_folder,
                                    RunProblem incorrect, RunProblem invalid) {
  NormalisedFolder result = NormaliseFolder(folder, program_folder);
  if (result.problem == FolderProblem::kIncorrect) return incorrect;
  if (result.problem == FolderProblem::kMissing) return invalid;
  folder = result.path;
  return std::nullopt;
}

// The folder the results of a single-file or list run go to when no output
// folder is given: the input file's own folder. A relative input names a
// file below the current folder, so its folder is made absolute here rather
// than being read as a folder below the program's.
std::string FolderOfInput(const std::string& input) {
  std::string folder = FolderPart(input);
  if (!input.empty() && input.front() == '/') return folder;
  return CurrentFolder() + folder;
}

// Whether the files are converted in worker processes. A command-line run
// of one file gains nothing from a worker but its start-up cost: that file
// is converted here, unless a test asks a worker to crash or hang. The
// window keeps its workers even for one file, so that a conversion that
// crashes or runs out of memory cannot take the window with it.
bool UsesWorkers(const Context& context) {
  if (WorkerExecutable().empty()) return false;
  if (context.inputs.size() > 1 || context.run.CommandLineInput != 1) return true;
#ifdef PICTAVO_TEST_HOOKS
  for (const char* hook : {"PICTAVO_TEST_CRASH_ON", "PICTAVO_TEST_HANG_ON"}) {
    const char* value = std::getenv(hook);
    if (value != nullptr && *value != '\0') return true;
  }
#endif
  return false;
}

}  // namespace

NormalisedFolder NormaliseFolder(const std::string& path, const std::string& program_folder) {
  if (path.rfind("..", 0) == 0) return {path, FolderProblem::kIncorrect};
  std::string folder = path;
  if (folder.empty() || folder.front() != '/') {
    if (folder.rfind("./", 0) == 0) folder.erase(0, 2);
    folder = program_folder + folder;
  }
  if (folder.empty() || folder.back() != '/') folder += '/';
  if (!IsFolder(folder)) return {folder, FolderProblem::kMissing};
  return {folder, FolderProblem::kNone};
}

SummaryEvent RunConversionBatch(Context& context, EventSink& sink, RunControl& control,
                                const BatchOptions& options) {
  const Settings& settings = context.settings;
  RunState& run = context.run;
  const FormatTables& formats = context.formats;
  SummaryEvent summary;
  auto stop = [&](RunProblem problem, std::string subject = {}, std::string reason = {}) {
    sink.Publish(ProblemEvent{problem, std::move(subject), std::move(reason)});
    return summary;
  };
  auto echo = [&](std::string label, std::string value) {
    sink.Publish(EchoEvent{std::move(label), std::move(value)});
  };

  sink.Publish(StageEvent{RunStage::kPreparing});

  // Input: a file (or list file) when the text has a file-name part,
  // otherwise a folder.
  echo("Input: ", run.InputPath);
  const bool single_input = !FileNamePart(run.InputPath).empty();
  if (single_input) {
    run.CurrentInput = run.InputPath;
    run.InputPath.clear();
    auto info = StatPath(run.CurrentInput);
    if (!info || !info->isRegular || info->size <= 0) return stop(RunProblem::kInvalidInputFile);
  } else if (auto problem =
                 UseFolder(run.InputPath, run.ProgramFolder, RunProblem::kIncorrectInputFolder,
                           RunProblem::kInvalidInputFolder)) {
    return stop(*problem);
  }

  // Output folder: it must exist already and is never created.
  if (run.OutputFolder.empty()) {
    run.OutputFolder = single_input ? FolderOfInput(run.CurrentInput) : run.InputPath;
  }
  echo("Output: ", run.OutputFolder);
  if (auto problem =
          UseFolder(run.OutputFolder, run.ProgramFolder, RunProblem::kIncorrectOutputFolder,
                    RunProblem::kInvalidOutputFolder)) {
    return stop(*problem);
  }

  if (run.InputFormat.empty() && !formats.EnabledInputFormats.empty()) {
    run.InputFormat = formats.EnabledInputFormats.front();
  }
  if (run.OutputExtension.empty() && !formats.EnabledOutputFormats.empty()) {
    run.OutputExtension = formats.EnabledOutputFormats.front();
  }
  echo("Conversion: ", run.OutputExtension);
  if (!IsEnabledOutputFormat(formats, run.OutputExtension)) {
    return stop(RunProblem::kInvalidConversionType);
  }

  // The run owns what the decoration steps load once (the watermark font and
  // picture); it is released when the run ends.
  DecorResources decor;
  SettingsReview review =
      ReviewSettings(settings, formats, run.InputFormat, run.OutputExtension, decor);
  for (EchoEvent& line : review.echo) sink.Publish(std::move(line));
  if (review.problem) {
    sink.Publish(std::move(*review.problem));
    return summary;
  }

  SetOutputFields(settings, formats, run);

  sink.Publish(StageEvent{RunStage::kImporting});
  int32_t found = 0;
  if (!run.InputPath.empty()) {
    StartTask(context.job, [&context] { ImportFolderTask(context); }).Join();
    found = ReadProgress(context.job).count;
  } else if (const std::string ext = LowerExtension(run.CurrentInput);
             ext == "txt" || ext == "lst") {
    StartTask(context.job, [&context] { ImportListTask(context); }).Join();
    found = ReadProgress(context.job).count;
  } else {
    found = AddInputFile(context, run.CurrentInput) ? 1 : 0;
  }
  for (const SkippedInput& skipped : context.inputs.Skipped())
    sink.Publish(SkippedEvent{skipped.path, skipped.reason});
  sink.Publish(ImportedEvent{found});
  summary.found = found;
  if (found == 0) {
    sink.Publish(summary);
    return summary;
  }
  return ConvertCollectedInputs(context, sink, control, options, decor);
}

void SetOutputFields(const Settings& settings, const FormatTables& formats, RunState& run) {
  // Every enabled output key has a row; a key without one gets no format.
  const OutputFormatRow* row = FindOutputFormat(formats, run.OutputExtension);
  run.OutputFif = row != nullptr ? row->freeImageFormat : -1;
  run.OutputBpp = DepthSettingOf(run.OutputExtension, settings);
  run.SaveFlags = SaveFlagsFor(run.OutputExtension, settings);
  run.AutoBpp = run.OutputBpp == 0 ? 1 : 0;
}

SummaryEvent ConvertCollectedInputs(Context& context, EventSink& sink, RunControl& control,
                                    const BatchOptions& options, DecorResources& decor) {
  const Settings& settings = context.settings;
  RunState& run = context.run;
  SummaryEvent summary;
  summary.found = static_cast<int32_t>(context.inputs.size());
  const int32_t found = summary.found;
  sink.Publish(StageEvent{RunStage::kConverting});
  if (UsesWorkers(context)) {
    decor.picture.reset();  // each worker decodes its own; this copy would only take memory
    const InterruptWatch* interrupts = options.interrupts ? options.interrupts() : nullptr;
    StartTask(context.job, [&] {
      ParallelConversionWorker(context, sink, control, interrupts, options.progressTicks);
    }).Join();
  } else {
    InProcessConverter converter(settings, run, decor);
    StartTask(context.job, [&] { ConversionWorker(context, converter, sink, control); }).Join();
  }
  summary.converted = ReadProgress(context.job).count;
  summary.stopped = control.StopRequested() && ReadProgress(context.job).currentNumber < found;
  sink.Publish(summary);
  return summary;
}

}  // namespace pictavo
