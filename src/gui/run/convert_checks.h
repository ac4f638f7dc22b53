#pragma once

// What the Convert command checks before it starts anything, and the run
// fields it fills, without a window: the window shows the outcome in its
// warning box and status bar.

#include <memory>
#include <optional>
#include <string>

#include "batch/context.h"

namespace pictavo {
// Loaded by the checks (decor/decor_resources.h); that header brings
// FreeImage's Windows type names, which wx headers after it refuse.
struct DecorResources;
}  // namespace pictavo

namespace pictavo::gui {

// The first check that failed: the "Msg" text of its warning (its key, and
// the value of %s1%), and whether the status bar then reads "Conversion is
// not complete" (the watermark failures leave "Preparing" there).
struct ConvertProblem {
  std::string key;
  std::string subject;
  bool marks_status = true;
  // For a setting the window has no message for, the warning's own text
  // (then `key` is empty).
  std::string text;
};

// The output folder and format the run takes from the window: the folder
// box's text without leading and trailing blanks, and the enabled output
// format at `format_index` (the first enabled one when the index names none).
void TakeRunOutput(Context& context, const std::string& folder_text, int format_index);

// The checks in their order: an input list that is empty, an output folder
// that is empty, then (with "/" appended) one that is not an existing
// folder, resizing to a width or height of 0, a watermark whose font or
// picture cannot be loaded , and last the
// settings that would make every file fail. Nothing when the run may start;
// `decor` then holds what the run's watermark needs.
std::optional<ConvertProblem> CheckConvert(Context& context,
                                           std::shared_ptr<DecorResources>& decor);

// The warning's text for `problem`, from the message table.
std::string ProblemMessage(const MessageTable& messages, const ConvertProblem& problem);

// The run-wide output fields (format, depth, save flags), set exactly as the
// command line's batch driver sets them.
void PrepareOutputFields(Context& context);

}  // namespace pictavo::gui
