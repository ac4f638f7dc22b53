/*
 * Turns each run event into console lines. Publish uses std::visit to send each alternative of
 * RunEvent to its own Show overload. The overloads share a small state: found_ comes from the
 * import event and sizes the progress line built when the converting stage starts, number_, path_
 * and done_ are updated by the file events and redrawn through Draw, and the summary erases the
 * progress line before the result lines. Quiet mode hides only the lines that go through Say or
 * are guarded by quiet_, while debug mode adds the detail lines.
 */
#include "app/console_lines.h"

#include <variant>

#include "platform/clock.h"
#include "platform/console.h"

namespace pictavo {

std::string ProblemText(const ProblemEvent& event) {
  switch (event.problem) {
    case RunProblem::kInvalidInputFile:
      return "Invalid input file";
    case RunProblem::kIncorrectInputFolder:
      return "Incorrect input folder";
    case RunProblem::kInvalidInputFolder:
      return "Invalid input folder";
    case RunProblem::kIncorrectOutputFolder:
      return "Incorrect output folder";
    case RunProblem::kInvalidOutputFolder:
      return "Invalid output folder";
    case RunProblem::kInvalidConversionType:
      return "Invalid conversion type";
    case RunProblem::kInvalidDepth:
      // The subject is joined into the text, so a subject of "jpg" gives "Invalid jpg-quality
      // value".
      return "Invalid " + event.subject + "-bpp value";
    case RunProblem::kInvalidQuality:
      return "Invalid " + event.subject + "-quality value";
    case RunProblem::kInvalidWidth:
      return "Invalid width value";
    case RunProblem::kInvalidHeight:
      return "Invalid height value";
    case RunProblem::kInvalidBrightness:
      return "Invalid brightness value";
    case RunProblem::kInvalidContrast:
      return "Invalid contrast value";
    case RunProblem::kInvalidGamma:
      return "Invalid gamma value";
    case RunProblem::kInvalidWatermarkFont:
      return "Invalid watermark font";
    case RunProblem::kInvalidWatermarkImage:
      return "Invalid watermark image";
  }
  // Reached only when the problem holds a value that no case names.
  return "Invalid settings";
}

void ConsoleLines::Publish(const RunEvent& event) {
  // Each alternative needs a Show overload or this does not compile; StoppingEvent has an empty
  // one and prints nothing.
  std::visit([this](const auto& e) { Show(e); }, event);
}

std::string ConsoleLines::Text(const char* group, const char* key) const {
  return messages_.Text(group, key);
}
void ConsoleLines::Say(const char* group, const char* key) const {
  // Only lines sent through Say are muted by quiet; direct PrintLine calls are not.
  if (!quiet_) PrintLine(Text(group, key));
}

void ConsoleLines::Show(const StageEvent& e) {
  switch (e.stage) {
    case RunStage::kPreparing:
      Say("General", "Preparing");
      break;
    case RunStage::kImporting:
      Say("General", "Importing");
      break;
    case RunStage::kConverting:
      Say("General", "Converting");
      // The progress line is given found_ from the last ImportedEvent, or 0 if none came before
      // this stage; emplace replaces any earlier progress line.
      progress_.emplace(!quiet_ && !debug_, found_);
      break;
  }
}
void ConsoleLines::Show(const EchoEvent& e) {
  if (debug_) PrintLine(e.label + e.value);
}
void ConsoleLines::Show(const ProblemEvent& e) {
  // Error lines ignore quiet; the reason line is added only in debug mode.
  PrintLine("Error: " + ProblemText(e));
  if (debug_ && !e.reason.empty()) PrintLine("Reason: " + e.reason);
}
void ConsoleLines::Show(const SkippedEvent& e) {
  if (debug_) PrintLine("Skipped: " + e.path + ": " + e.reason);
}
void ConsoleLines::Show(const ImportedEvent& e) {
  found_ = e.found;
  // The found count fills the message's placeholder.
  if (!quiet_) PrintLine(FillPlaceholders(Text("Msg", "Import complete"), std::to_string(e.found)));
}
void ConsoleLines::Show(const FileStartedEvent& e) {
  number_ = e.number;
  path_ = e.path;
  // Draw does nothing until the converting stage has built progress_.
  Draw();
}
void ConsoleLines::Show(const ProgressEvent& e) {
  number_ = e.number;
  path_ = e.path;
  done_ = e.done;
  Draw();
}
void ConsoleLines::Show(const FileFinishedEvent& e) {
  // done_ is counted here, and a later ProgressEvent overwrites it with the count that event
  // carries.
  ++done_;
  Draw();
  if (!debug_) return;
  PrintLine("Processing: " + e.file.inputPath);
  PrintLine("File Format: " + e.signature);
  if (e.ok) {
    if (!e.renamedFrom.empty()) {
      PrintLine("Renamed: " + e.renamedFrom + " was already written in this run; saving as " +
                e.file.outputPath);
    }
    PrintLine("[OK] Saving As: " + e.file.outputPath);
    if (!e.file.note.empty()) PrintLine("Note: " + e.file.note);
  } else {
    PrintLine("[ERROR] Unable to convert the file!");
    if (!e.file.failure.empty()) PrintLine("Reason: " + e.file.failure);
  }
}
void ConsoleLines::Show(const SummaryEvent& e) {
  // The progress line is erased first so that the summary lines do not share its row.
  if (progress_) progress_->Erase();
  // With nothing found, both lines print even when quiet; with some files converted, the lines
  // respect quiet; with files found but none converted, the single line always prints.
  if (e.found == 0) {
    PrintLine(Text("Msg", "Conversion is not complete"));
    PrintLine(Text("Msg", "Empty input files"));
  } else if (e.converted > 0) {
    Say("Msg", "Conversion complete");
    if (!quiet_) {
      PrintLine(FillPlaceholders(Text("Msg", "Files converted"), std::to_string(e.converted),
                                 std::to_string(e.found)));
    }
  } else {
    PrintLine(Text("Msg", "Conversion is not complete"));
  }
}

void ConsoleLines::Draw() {
  if (progress_) progress_->Update(number_, path_, done_, MonotonicMillis());
}

}  // namespace pictavo
