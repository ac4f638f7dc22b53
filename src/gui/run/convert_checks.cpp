/*
 * Runs the Convert command's checks without a window and turns the first failure into a
 * ConvertProblem, which ProblemMessage renders from the message table. TakeRunOutput fills the
 * run's folder and formats from the window's fields. CheckConvert then tests those fields and the
 * settings in a fixed order, and hands out the loaded watermark resources only when every check
 * passes. PrepareOutputFields sets the remaining run-wide fields the same way the batch driver
 * does.
 */
#include "gui/run/convert_checks.h"

#include "batch/run/batch_driver.h"
#include "batch/run/settings_checks.h"
#include "decor/decor_resources.h"
#include "platform/file_info.h"

namespace pictavo::gui {
namespace {

// Only spaces and tabs count as blanks. For example, "  /out\t" gives first=2 and last=5, so the
// result is "/out". An all-blank text gives an empty string.
std::string TrimBlanks(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// Passing marks_status false leaves "Preparing" on the status bar instead of marking the
// conversion incomplete.
ConvertProblem Failure(std::string key, std::string subject = {}, bool marks_status = true) {
  return ConvertProblem{std::move(key), std::move(subject), marks_status, {}};
}

// A problem of the settings review the window's own checks have not met
// already. The settings dialog keeps these values in range; a settings file
// edited by hand may not, and then the run must not start.
ConvertProblem FromReview(const Settings& settings, const ProblemEvent& event) {
  // These problems have a "Msg" entry in the message table. Only the watermark ones carry the
  // setting's value as the subject.
  switch (event.problem) {
    case RunProblem::kInvalidWatermarkFont:
      return Failure("Invalid watermark font", settings.WatermarkFont, false);
    case RunProblem::kInvalidWatermarkImage:
      return Failure("Invalid watermark image", settings.WatermarkImage, false);
    case RunProblem::kInvalidWidth:
      return Failure("Invalid width");
    case RunProblem::kInvalidHeight:
      return Failure("Invalid height");
    case RunProblem::kInvalidConversionType:
      return Failure("Invalid conversion type");
    default:
      break;
  }
  // The remaining problems have no message entry, so the key stays empty and the warning's own
  // text is built here, naming the format from the event's subject where there is one.
  ConvertProblem problem;
  switch (event.problem) {
    case RunProblem::kInvalidDepth:
      problem.text = "Invalid " + event.subject + "-bpp value!";
      break;
    case RunProblem::kInvalidQuality:
      problem.text = "Invalid " + event.subject + "-quality value!";
      break;
    case RunProblem::kInvalidBrightness:
      problem.text = "Invalid brightness value!";
      break;
    case RunProblem::kInvalidContrast:
      problem.text = "Invalid contrast value!";
      break;
    case RunProblem::kInvalidGamma:
      problem.text = "Invalid gamma value!";
      break;
    default:
      problem.text = "Invalid settings!";
      break;
  }
  return problem;
}

}  // namespace

void TakeRunOutput(Context& context, const std::string& folder_text, int format_index) {
  context.run.OutputFolder = TrimBlanks(folder_text);
  const std::vector<std::string>& enabled = context.formats.EnabledOutputFormats;
  // A negative or too-large index falls back to the first enabled format. When no format is
  // enabled, the extension is left empty.
  if (format_index >= 0 && static_cast<size_t>(format_index) < enabled.size()) {
    context.run.OutputExtension = enabled[static_cast<size_t>(format_index)];
  } else {
    context.run.OutputExtension = enabled.empty() ? std::string() : enabled.front();
  }
  const std::vector<std::string>& inputs = context.formats.EnabledInputFormats;
  // An input format that is already chosen is kept; only an empty one takes the first enabled
  // input format.
  if (context.run.InputFormat.empty() && !inputs.empty()) context.run.InputFormat = inputs.front();
}

std::optional<ConvertProblem> CheckConvert(Context& context,
                                           std::shared_ptr<DecorResources>& decor) {
  const Settings& settings = context.settings;
  RunState& run = context.run;
  if (context.inputs.empty()) return Failure("Empty input files");
  if (run.OutputFolder.empty()) return Failure("Empty output folder");
  // The slash stays in run.OutputFolder even when a later check fails.
  if (run.OutputFolder.back() != '/') run.OutputFolder += '/';
  if (!IsFolder(run.OutputFolder)) return Failure("Invalid output folder", run.OutputFolder);
  // Both sizes count even when the aspect ratio is kept.
  if (settings.DoImageResize != 0) {
    if (settings.ImageWidth == 0) return Failure("Invalid width");
    if (settings.ImageHeight == 0) return Failure("Invalid height");
  }
  if (settings.DoWatermark == 2 && settings.WatermarkImage.empty()) {
    return Failure("Empty watermark image", {}, false);
  }
  if (!IsEnabledOutputFormat(context.formats, run.OutputExtension)) {
    return Failure("Invalid conversion type");
  }
  // The watermark's font or picture, and the ranges of the other settings.
  auto loaded = std::make_shared<DecorResources>();
  // The resources are loaded into a fresh object, so the caller's `decor` is left unchanged when
  // the review reports a problem.
  SettingsReview review =
      ReviewSettings(settings, context.formats, run.InputFormat, run.OutputExtension, *loaded);
  if (review.problem) return FromReview(settings, *review.problem);
  decor = std::move(loaded);
  return std::nullopt;
}

std::string ProblemMessage(const MessageTable& messages, const ConvertProblem& problem) {
  // An empty key marks a problem whose full text FromReview already wrote.
  if (problem.key.empty()) return problem.text;
  return FillPlaceholders(messages.Text("Msg", problem.key), problem.subject);
}

void PrepareOutputFields(Context& context) {
  SetOutputFields(context.settings, context.formats, context.run);
}

}  // namespace pictavo::gui
