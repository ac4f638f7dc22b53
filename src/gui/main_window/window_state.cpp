/*
 * Copies the quitting window's maximised flag and normal geometry into the settings record, and
 * empties the recent output folders when folder history is off.
 */
#include "gui/main_window/window_state.h"

namespace pictavo::gui {

void StoreWindowState(const WindowGeometry& window, Settings& settings) {
  if (window.maximized) {
    settings.IsMaximized = 1;
  } else if (!window.minimized) {
    settings.IsMaximized = 0;
    settings.X = window.x;
    settings.Y = window.y;
    settings.Width = window.width;
    settings.Height = window.height;
  }
  if (settings.OutFoldersHistory == 0) settings.RecentOutFolders.clear();
}

}  // namespace pictavo::gui
