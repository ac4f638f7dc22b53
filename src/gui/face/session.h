#pragma once

// What the window face works on for the whole of window mode: the run
// context (settings, run state, message table, formats), the installed
// themes and the images of the current theme.

#include "batch/context.h"
#include "gui/themes/image_slots.h"
#include "gui/themes/theme_table.h"

namespace pictavo::gui {

struct Session {
  Context context;
  ThemeTable themes;
  ImageSlots images;
};

// Window mode's start: the settings file (code defaults when it cannot be
// read), the message table, the program folder and a reset run state.
// `read_settings_file` is false for the uninstall window and the screenshot,
// which use the code defaults and never touch the file.
void PrepareSession(Session& session, bool read_settings_file);

// The themes folders of this installation (see ThemeFolders), from the
// environment and the program folder.
std::vector<std::string> InstalledThemeFolders(const std::string& program_folder);

// Built-in images, the theme list, then the images of `UI Theme` (which
// switches to an installed theme when its own is missing).
void LoadImagesAndThemes(Session& session);

// Loads the chosen groups of the current theme over the images held now.
void ApplyThemeImages(Session& session, ThemeImageRequest request);

}  // namespace pictavo::gui
