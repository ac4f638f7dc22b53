/*
 * Builds the version and title texts, resets a settings record to its code defaults and draws the
 * random-number macro's value.
 */
#include "settings/defaults.h"

#include <random>

#include "platform/clock.h"

namespace pictavo {

std::string VersionText() {
  std::string digits = std::to_string(kVersionNumber);
  // The first digit, the second digit, then the rest: 310 gives "3.1.0", which the next step cuts
  // to "3.1", while 312 stays "3.1.2".
  std::string text = digits.substr(0, 1) + "." + digits.substr(1, 1) + "." + digits.substr(2);
  if (text.back() == '0') text = text.substr(0, 3);
  return text;
}

std::string TitleString() {
  return std::string(kProductTitle) + " " + VersionText();
}

void ApplyDefaults(Settings& s, const EnabledFormats& formats, bool command_line) {
  // Keep the start-up and layout fields; everything else takes its code default.
  Settings fresh;
  fresh.SettingsPath = s.SettingsPath;
  fresh.InstanceMutex = s.InstanceMutex;
  fresh.MenuHeight = s.MenuHeight;
  fresh.ToolbarHeight = s.ToolbarHeight;
  fresh.TopOffset = s.TopOffset;
  fresh.ListHeight = s.ListHeight;
  fresh.StatusHeight = s.StatusHeight;

  const int32_t now = static_cast<int32_t>(LocalSecondsNow());
  fresh.CFG = 19;
  fresh.UpdateDate = now;
  fresh.CustomTimestamp = now;
  fresh.KeepAspectRatio = command_line ? 0 : 1;
  fresh.WatermarkText = kCopyrightNotice;
  // Without a display to centre on, the window opens at 100, 100.
  fresh.X = 100;
  fresh.Y = 100;
  // An empty list leaves the format empty rather than reading past the end.
  fresh.InputFormat = formats.input.empty() ? "" : formats.input[0];
  fresh.OutputFormat = formats.output.empty() ? "" : formats.output[0];
  s = std::move(fresh);
}

int32_t DrawRandomNumber() {
  // Each thread seeds its own engine once from random_device, so no two threads share engine
  // state.
  static thread_local std::mt19937 engine{std::random_device{}()};
  return std::uniform_int_distribution<int32_t>(1, 99999)(engine);
}

}  // namespace pictavo
