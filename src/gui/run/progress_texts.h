#pragma once

// What the progress dialog shows at each moment of a run, worked out from a
// snapshot of the run without a window.

#include <cstdint>
#include <optional>
#include <string>

#include "gui/run/conversion_run.h"
#include "settings/message_table.h"

namespace pictavo::gui {

// The width of the file line in pixels, the room the path has.
inline constexpr int kFileLineWidth = 280;

struct ProgressTexts {
  std::string title;
  std::string file_line;
  std::optional<std::string> time_line;  // nothing keeps the line as it is
  int bar = 0;
  std::string status;  // nothing while running; the status bar's text at the end
};

// The dialog's title before any file has started, and its first time line.
std::string StartTitle(const MessageTable& messages);
std::string UnknownTimeLine(const MessageTable& messages);

// While file `snapshot.number` of `total` is in hand: the title with its
// "(K/N)", the path shortened to the file line at `average_width` pixels a
// character, the time estimate when there are more than four files and the
// previous file's duration is known, and the bar at the number.
ProgressTexts RunningTexts(const MessageTable& messages, const RunSnapshot& snapshot, int32_t total,
                           double average_width);

// Once the run has ended: "Conversion stopped" on the status bar, the title
// and the file line when a stop request cut it short; otherwise "Conversion
// complete", the count of files converted, no time left and a full bar
// (total + 1).
ProgressTexts EndTexts(const MessageTable& messages, const RunSnapshot& snapshot, int32_t total);

}  // namespace pictavo::gui
