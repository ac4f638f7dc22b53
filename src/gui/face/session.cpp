/*
 * Sets up the window-mode session: settings from the file or the code defaults, the message table,
 * the program folder and run state, then the built-in images with the chosen theme's archive
 * loaded over them. PrepareSession has to run before LoadImagesAndThemes, because the theme
 * folders come from the program folder and the theme choice and toolbar size come from the
 * settings.
 */
#include "gui/face/session.h"

#include <cstdlib>

#include "gui/themes/theme_config.h"
#include "platform/process.h"
#include "settings/settings_file.h"

#ifndef PICTAVO_DATA_DIR
#define PICTAVO_DATA_DIR "/usr/local/share"
#endif

namespace pictavo::gui {

void PrepareSession(Session& session, bool read_settings_file) {
  Context& context = session.context;
  const EnabledFormats formats = EnabledFormatsOf(context.formats);
  if (read_settings_file) {
    context.settings.SettingsPath = SettingsFilePath();
    ReadSettingsFile(context.settings, formats);
  } else {
    ApplyDefaults(context.settings, formats, false);
  }
  // Whichever way the settings were read, ListHeight ends up as 100 and replaces any stored value.
  context.settings.ListHeight = 100;
  context.messages.Build();
  context.run.ProgramFolder = ProgramFolder();
  ResetRunState(context);
}

std::vector<std::string> InstalledThemeFolders(const std::string& program_folder) {
  return ThemeFolders(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"),
                      InstalledDataFolder(program_folder, PICTAVO_DATA_DIR), program_folder);
}

void LoadImagesAndThemes(Session& session) {
  session.images = BuiltInImages();
  session.themes = ListThemes(InstalledThemeFolders(session.context.run.ProgramFolder));
  ApplyThemeImages(session, {});
}

void ApplyThemeImages(Session& session, ThemeImageRequest request) {
  Settings& settings = session.context.settings;
  // The toolbar size always comes from UI Size and overwrites whatever the caller put in the
  // request.
  request.toolbar_size = ToolbarIconSize(settings.UISize);
  const std::string archive = ChooseThemeArchive(session.themes, settings.UITheme);
  // An empty archive name means there is no theme to load, so the images already held stay as they
  // are.
  if (!archive.empty()) LoadThemeImages(archive, request, session.images);
}

}  // namespace pictavo::gui
