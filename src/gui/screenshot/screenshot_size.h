#pragma once

// Sizes and names of the screenshot mode.

#include <string>

namespace pictavo::gui {

inline constexpr int kThumbnailWidth = 180;

// The thumbnail's height for a capture of `width` x `height`:
// 180 / (width / height), rounded half away from zero (526 x 372 gives 127).
int ThumbnailHeight(int width, int height);

// The folder the screenshots go to: `folder`, or the program folder when it
// is empty, ending in "/".
std::string ScreenshotFolder(const std::string& folder, const std::string& program_folder);

}  // namespace pictavo::gui
