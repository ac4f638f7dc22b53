#pragma once

// The screenshot mode of -T: the main window with sample content, captured
// with its frame and saved as vexlo1.jpg and the 180-pixel-wide thumbnail
// vexlo1x.jpg.

#include <string>

class wxImage;

namespace pictavo::gui {

// -T on a started toolkit. Nothing is written when the folder (the program
// folder when empty) does not exist.
void TakeScreenshots(const std::string& folder);

// Writes the capture with the home-page address drawn in its lower right,
// then its thumbnail, as JPEG (quality 90) into `folder` (ending in "/").
// False when a file cannot be written.
bool SaveScreenshots(const wxImage& capture, const std::string& folder);

}  // namespace pictavo::gui
