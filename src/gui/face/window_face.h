#pragma once

// The window face from start to end, inside the window module.

#include <string>

#include "gui/face/face_entry.h"

namespace pictavo::gui {

// Starts the toolkit and runs `mode`: the main window until the user quits
// (its state then written to the settings file), the uninstall window, or
// the screenshots into `folder`. Returns a PictavoFaceResult.
int RunWindowFace(PictavoFaceMode mode, const std::string& folder, int argc, char** argv);

// Window mode on a started toolkit: settings, themes, the main window and
// its event loop, then the settings file.
void RunMainWindowMode();

}  // namespace pictavo::gui
