#pragma once

// What a run tells the face that started it. The core prints and shows
// nothing: it hands these values to an EventSink, and the face turns them
// into console lines (the command line) or message boxes, status texts and
// the progress dialog (the window). Events come in the order things happen,
// on the thread that runs the task.

#include <cstdint>
#include <string>
#include <variant>

#include "settings/file_job.h"

namespace pictavo {

// A setting or input that stops the run before any file is converted.
enum class RunProblem {
  kInvalidInputFile,
  kIncorrectInputFolder,  // begins with ".."
  kInvalidInputFolder,
  kIncorrectOutputFolder,
  kInvalidOutputFolder,
  kInvalidConversionType,
  kInvalidDepth,    // of the output format named in `subject`
  kInvalidQuality,  // of the output format named in `subject`
  kInvalidWidth,
  kInvalidHeight,
  kInvalidBrightness,
  kInvalidContrast,
  kInvalidGamma,
  kInvalidWatermarkFont,
  kInvalidWatermarkImage,
};

struct ProblemEvent {
  RunProblem problem;
  std::string subject;  // the output format key, for depth and quality
  std::string reason;   // why, in plain words, when more is known
};

// The run's stages, each announced as it begins.
enum class RunStage { kPreparing, kImporting, kConverting };
struct StageEvent {
  RunStage stage;
};

// One line of the settings echo: "JPG Quality: " and "95".
struct EchoEvent {
  std::string label;
  std::string value;
};

// An input the import passed over, and why.
struct SkippedEvent {
  std::string path;
  std::string reason;
};

// The import has ended with `found` files in the input list.
struct ImportedEvent {
  int32_t found = 0;
};

// A file was handed to a conversion; `number` counts from 1 in list order.
struct FileStartedEvent {
  int32_t number = 0;
  std::string path;
};

// A file's outcome, reported in list order whatever the number of jobs.
struct FileFinishedEvent {
  FileJob file;             // the conversion's values; failure and note say why and how
  bool ok = false;          // the output was written to file.outputPath
  std::string signature;    // what the file's first bytes say it is
  std::string renamedFrom;  // the name the mask gave, when this run had written it already
};

// While files are in hand: the highest number started, its path and how many
// files are done. Sent at least ten times a second when ticks are asked for.
struct ProgressEvent {
  int32_t number = 0;
  std::string path;
  int32_t done = 0;
};

// The run has seen a stop request: no file starts any more, and it ends once
// the files in hand are done.
struct StoppingEvent {};

// The run has ended.
struct SummaryEvent {
  int32_t found = 0;
  int32_t converted = 0;
  bool stopped = false;  // a stop request ended it before the last file
};

using RunEvent =
    std::variant<ProblemEvent, StageEvent, EchoEvent, SkippedEvent, ImportedEvent, FileStartedEvent,
                 FileFinishedEvent, ProgressEvent, StoppingEvent, SummaryEvent>;

class EventSink {
 public:
  virtual ~EventSink() = default;
  virtual void Publish(const RunEvent& event) = 0;
};

// A sink that drops everything, for callers that only want the result.
class NoEvents final : public EventSink {
 public:
  void Publish(const RunEvent&) override {}
};

}  // namespace pictavo
