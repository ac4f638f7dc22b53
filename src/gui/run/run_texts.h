#pragma once

// The texts of the progress dialog worked out without a window: the time
// format, the shortened file line and the time estimate.

#include <cstdint>
#include <optional>
#include <string>

namespace pictavo::gui {

// Hours, minutes and seconds of `milliseconds` as "hh:mm:ss", each at least
// two digits; from one day on the day count and "d:" go in front
// ("1d:02:03:04"). Anything below a second is "00:00:00".
std::string FormatDuration(int64_t milliseconds);

// `text` cut to `limit` characters by keeping (limit - 3) / 2 characters of
// its start and as many of its end, joined by "..."; unchanged when it is
// empty or not longer than `limit`. Characters are UTF-8 code points, so a
// name is never cut inside one.
std::string ShortenPath(const std::string& text, int limit);

// Characters of the file line: `line_width` pixels over the average
// character width (7 when no width could be measured).
int FileLineLimit(int line_width, double average_width);

// The text on the file line: the path, shortened when its characters at the
// average width would not fit `line_width` pixels.
std::string FileLineText(const std::string& path, int line_width, double average_width);

// Time still to go while file `current` of `total` is in hand, when the
// previous file took `last_duration` ms (at least a second after a success):
// last_duration x (total - current + 1). Nothing when no duration is known
// (before the first success, or after a failure).
std::optional<int64_t> RemainingMillis(int64_t last_duration, int32_t total, int32_t current);

// Whether the dialog shows the time line: only for more than four files.
inline bool ShowsTimeLine(int32_t total) {
  return total > 4;
}

}  // namespace pictavo::gui
