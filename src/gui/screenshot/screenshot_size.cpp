/*
 * Computes the thumbnail's height from the capture's size, and picks the folder the screenshot
 * files go to.
 */
#include "gui/screenshot/screenshot_size.h"

#include <cmath>

namespace pictavo::gui {

int ThumbnailHeight(int width, int height) {
  // A zero or negative side gives height 0 instead of dividing by zero.
  if (width <= 0 || height <= 0) return 0;
  const double ratio = static_cast<double>(width) / height;
  return static_cast<int>(std::round(kThumbnailWidth / ratio));
}

std::string ScreenshotFolder(const std::string& folder, const std::string& program_folder) {
  std::string chosen = folder.empty() ? program_folder : folder;
  if (!chosen.empty() && chosen.back() != '/') chosen += '/';
  return chosen;
}

}  // namespace pictavo::gui
