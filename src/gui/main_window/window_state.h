#pragma once

// What quitting the window keeps in the settings record.

#include "settings/settings.h"

namespace pictavo::gui {

struct WindowGeometry {
  bool maximized = false;
  bool minimized = false;
  int x = 0, y = 0;           // outer position on the screen
  int width = 0, height = 0;  // inner (client) size
};

// The window state at quitting: maximised sets IsMaximized and keeps the
// last normal geometry; minimised changes nothing; otherwise IsMaximized is
// 0 and X, Y, Width, Height take the window's. With Out Folders History 0
// ("Clean On Exit") the recent output folders are forgotten.
void StoreWindowState(const WindowGeometry& window, Settings& settings);

}  // namespace pictavo::gui
