#pragma once

// The installed themes: ZIP archives in the themes folders, each named by
// its base name (the file name without ".zip") and shown by the name its
// theme.cfg gives.

#include <map>
#include <string>
#include <vector>

namespace pictavo::gui {

// The themes folders, searched in this order: $XDG_DATA_HOME/pictavo/gfx/
// ($HOME/.local/share/pictavo/gfx/ when unset), `install_data`/pictavo/gfx/ of
// the installation, then gfx/ beside the executable. Each ends in "/".
// `xdg_data_home` and `home` may be null or empty; relative values of
// XDG_DATA_HOME are ignored, as the base-directory rules say.
// The data folder of the installation the program runs from: the "share"
// folder beside its "bin" folder when that holds our data (so that a prefix
// anywhere works), else `built_in`, the prefix the build was made for.
std::string InstalledDataFolder(const std::string& program_folder, const std::string& built_in);

std::vector<std::string> ThemeFolders(const char* xdg_data_home, const char* home,
                                      const std::string& install_data,
                                      const std::string& program_folder);

struct ThemeEntry {
  std::string archive;       // full path of the ZIP file
  std::string display_name;  // from theme.cfg; the base name when it cannot be read
};

// Base name -> theme. A base name found in an earlier folder hides the same
// name in a later one.
using ThemeTable = std::map<std::string, ThemeEntry>;

// Lists every "*.zip" file (any case of the extension) of the folders.
ThemeTable ListThemes(const std::vector<std::string>& folders);

// The theme's display name: "Name" of section "Theme" in the first 255 bytes
// of the archive's theme.cfg (empty when it has none); `base` when the
// archive is missing, empty or cannot be opened.
std::string ThemeDisplayName(const std::string& archive, const std::string& base);

// What the preferences dialog lists: the themes with a display name, by base
// name sorted without regard to case, with the position of `ui_theme` (0
// when it is not listed). With no theme at all the list is `none_text` alone
// and no base name.
struct ThemeChoices {
  std::vector<std::string> names;
  std::vector<std::string> bases;
  int selected = 0;
};
ThemeChoices ThemeChoicesFor(const ThemeTable& themes, const std::string& ui_theme,
                             const std::string& none_text);

// The archive of the theme `ui_theme` names. When that theme is not
// installed and another is, `ui_theme` becomes the first base name in
// case-insensitive order. Empty when no theme is installed.
std::string ChooseThemeArchive(const ThemeTable& themes, std::string& ui_theme);

}  // namespace pictavo::gui
