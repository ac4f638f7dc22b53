/*
 * Finds theme archives in a list of folders, reads each one's display name from its theme.cfg, and
 * prepares the dialog's choice list and the active archive. ThemeFolders builds the search order,
 * and ListThemes scans it with ZipFilesOf and ThemeDisplayName. ThemeChoicesFor and
 * ChooseThemeArchive both order base names with SortedBases, so the dialog's list and the fallback
 * theme follow the same order.
 */
#include "gui/themes/theme_table.h"

#include <filesystem>
#include <system_error>

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include "gui/themes/theme_config.h"
#include "gui/themes/zip_reader.h"
#include "platform/files.h"

namespace pictavo::gui {
namespace {

constexpr size_t kNameBytes = 255;

std::string FoldedCopy(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool LessFolded(const std::string& a, const std::string& b) {
  const std::string fa = FoldedCopy(a), fb = FoldedCopy(b);
  // Names that are equal but for case fall back to byte order, so "Dark" sorts before "dark" and
  // ties get a fixed order.
  return fa != fb ? fa < fb : a < b;
}

std::vector<std::string> SortedBases(const ThemeTable& themes) {
  std::vector<std::string> bases;
  for (const auto& [base, entry] : themes) bases.push_back(base);
  std::sort(bases.begin(), bases.end(), LessFolded);
  return bases;
}

std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// The base names of the "*.zip" files of `folder` that are regular files.
std::vector<std::string> ZipFilesOf(const std::string& folder) {
  std::vector<std::string> names;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
  if (!dir) return names;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string name = entry->d_name;
    // Requiring more than four characters skips ".", ".." and a file named just ".zip". The
    // extension is compared folded, so "A.ZIP" counts.
    if (name.size() <= 4 || FoldedCopy(name.substr(name.size() - 4)) != ".zip") continue;
    if (FileExists(folder + name)) names.push_back(name);
  }
  return names;
}

}  // namespace

std::string InstalledDataFolder(const std::string& program_folder, const std::string& built_in) {
  if (!program_folder.empty()) {
    std::error_code ignored;
    // A program folder of /opt/p/bin gives /opt/p/bin/../share, which weakly_canonical reduces to
    // /opt/p/share. The error_code keeps filesystem failures from throwing.
    const std::filesystem::path share = std::filesystem::path(program_folder) / ".." / "share";
    if (std::filesystem::is_directory(share / "pictavo", ignored))
      return std::filesystem::weakly_canonical(share, ignored).string();
  }
  return built_in;
}

std::vector<std::string> ThemeFolders(const char* xdg_data_home, const char* home,
                                      const std::string& install_data,
                                      const std::string& program_folder) {
  std::vector<std::string> folders;
  if (xdg_data_home != nullptr && xdg_data_home[0] == '/') {
    folders.push_back(WithSlash(xdg_data_home) + "pictavo/gfx/");
  } else if (home != nullptr && home[0] == '/') {
    // WithSlash adds a '/' only when one is missing, so "/home/u" and "/home/u/" both give
    // "/home/u/.local/share/pictavo/gfx/".
    folders.push_back(WithSlash(home) + ".local/share/pictavo/gfx/");
  }
  if (!install_data.empty()) folders.push_back(WithSlash(install_data) + "pictavo/gfx/");
  if (!program_folder.empty()) folders.push_back(WithSlash(program_folder) + "gfx/");
  return folders;
}

ThemeTable ListThemes(const std::vector<std::string>& folders) {
  ThemeTable themes;
  for (const std::string& folder : folders) {
    for (const std::string& file : ZipFilesOf(folder)) {
      const std::string base = file.substr(0, file.size() - 4);
      // Folders are scanned in search order, so the first archive with a given base name wins. The
      // map compares bytes, so "Dark" and "dark" are two separate themes.
      if (themes.count(base) != 0) continue;
      const std::string archive = folder + file;
      themes.emplace(base, ThemeEntry{archive, ThemeDisplayName(archive, base)});
    }
  }
  return themes;
}

std::string ThemeDisplayName(const std::string& archive, const std::string& base) {
  const std::optional<ZipArchive> zip = ZipArchive::Open(archive);
  if (!zip) return base;
  const std::optional<std::string> config = zip->Extract("theme.cfg", kNameBytes);
  // An archive that opens but has no readable theme.cfg gets an empty name, which keeps it out of
  // ThemeChoicesFor's list.
  if (!config) return {};
  return ThemeConfigValue(Latin1ToUtf8(*config), "Theme", "Name");
}

ThemeChoices ThemeChoicesFor(const ThemeTable& themes, const std::string& ui_theme,
                             const std::string& none_text) {
  ThemeChoices choices;
  if (themes.empty()) {
    choices.names.push_back(none_text);
    return choices;
  }
  for (const std::string& base : SortedBases(themes)) {
    const std::string& name = themes.at(base).display_name;
    if (name.empty()) continue;
    // The index is taken before the push and counts only listed themes. With bases a, B and c,
    // where B has no name, a ui_theme of c gives 1.
    if (base == ui_theme) choices.selected = static_cast<int>(choices.bases.size());
    choices.names.push_back(name);
    choices.bases.push_back(base);
  }
  return choices;
}

std::string ChooseThemeArchive(const ThemeTable& themes, std::string& ui_theme) {
  if (themes.empty()) return {};
  auto found = themes.find(ui_theme);
  if (found == themes.end()) {
    // The table is non-empty here, so front() exists, and the caller's `ui_theme` is overwritten
    // with the fallback base name.
    ui_theme = SortedBases(themes).front();
    found = themes.find(ui_theme);
  }
  return found->second.archive;
}

}  // namespace pictavo::gui
