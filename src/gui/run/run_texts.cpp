/*
 * Text helpers for the progress dialog that need no window: the duration format, path shortening
 * counted in UTF-8 code points, and the remaining-time estimate. FileLineText compares the path's
 * width at the average character width with the line width. Only when the path does not fit does
 * it call ShortenPath, with the character limit taken from FileLineLimit.
 */
#include "gui/run/run_texts.h"

#include <cstdio>
#include <vector>

namespace pictavo::gui {
namespace {

constexpr double kFallbackCharWidth = 7;

// Byte offsets where each UTF-8 code point of `text` begins, and its end.
std::vector<size_t> CodePointStarts(const std::string& text) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < text.size(); ++i) {
    // Continuation bytes have 10 as their top bits, and every other byte starts a code point; "aé"
    // (3 bytes) gives the starts {0, 1, 3}, the last one being the end.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
  }
  starts.push_back(text.size());
  return starts;
}

}  // namespace

std::string FormatDuration(int64_t milliseconds) {
  // 90061000 ms is 90061 s: 1 day, leaving 3661 s, which is 1 hour, 1 minute and 1 second, so the
  // result is "1d:01:01:01".
  if (milliseconds < 1000) return "00:00:00";
  int64_t seconds = milliseconds / 1000;
  const int64_t days = seconds / 86400;
  seconds %= 86400;
  const int64_t hours = seconds / 3600;
  seconds %= 3600;
  const int64_t minutes = seconds / 60;
  seconds %= 60;
  char text[64];
  if (days >= 1) {
    std::snprintf(text, sizeof text, "%lldd:%02lld:%02lld:%02lld", static_cast<long long>(days),
                  static_cast<long long>(hours), static_cast<long long>(minutes),
                  static_cast<long long>(seconds));
  } else {
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(hours),
                  static_cast<long long>(minutes), static_cast<long long>(seconds));
  }
  return text;
}

std::string ShortenPath(const std::string& text, int limit) {
  const std::vector<size_t> starts = CodePointStarts(text);
  const size_t length = starts.size() - 1;
  if (text.empty() || limit < 0 || length <= static_cast<size_t>(limit)) return text;
  // For limit 20, half is 8: the first 8 code points, "...", and the last 8, giving 19 characters.
  // A limit below 3 gives half 0, which leaves only "...".
  const size_t half = limit >= 3 ? static_cast<size_t>((limit - 3) / 2) : 0;
  return text.substr(0, starts[half]) + "..." + text.substr(starts[length - half]);
}

int FileLineLimit(int line_width, double average_width) {
  // A non-positive width, meaning nothing was measured, falls back to 7 pixels; 280 px at 7 px
  // gives 40 characters, with the fraction cut off.
  const double width = average_width > 0 ? average_width : kFallbackCharWidth;
  return static_cast<int>(line_width / width);
}

std::string FileLineText(const std::string& path, int line_width, double average_width) {
  const double width = average_width > 0 ? average_width : kFallbackCharWidth;
  const size_t length = CodePointStarts(path).size() - 1;
  // A path of 40 code points at 7 px needs exactly 280 px and is still shown whole.
  if (static_cast<double>(length) * width <= line_width) return path;
  return ShortenPath(path, FileLineLimit(line_width, width));
}

std::optional<int64_t> RemainingMillis(int64_t last_duration, int32_t total, int32_t current) {
  if (last_duration <= 0) return std::nullopt;
  // The file in hand still counts as left to do: total 10, current 4 and 2000 ms give 7 files and
  // 14000 ms. A current past the total gives 0.
  const int64_t files_left = static_cast<int64_t>(total) - current + 1;
  return last_duration * (files_left > 0 ? files_left : 0);
}

}  // namespace pictavo::gui
