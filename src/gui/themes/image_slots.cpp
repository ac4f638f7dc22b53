/*
 * Fills the image slots from the built-in images, then overwrites chosen slots with PNG files from
 * a theme archive. LoadThemeImages reads theme.cfg and records a Wanted entry for each slot whose
 * named file exists in the archive. It extracts all distinct files in one call, then assigns each
 * slot whose bytes start with the PNG signature. Slots are only ever assigned, never erased.
 */
#include "gui/themes/image_slots.h"

#include <optional>
#include <set>
#include <vector>

#include "gui/themes/builtin_images.h"
#include "gui/themes/theme_config.h"
#include "gui/themes/zip_reader.h"

namespace pictavo::gui {
namespace {

// One slot to fill from the archive: where it goes and which file feeds it.
struct Wanted {
  // Points into a map of the ImageSlots passed to LoadThemeImages, so it is valid only during that
  // call.
  std::map<std::string, std::string>* group;
  std::string key;
  std::string file;
};

template <size_t N>
void Want(std::vector<Wanted>& wanted, const std::array<std::string_view, N>& keys,
          std::map<std::string, std::string>& group, std::string_view config,
          std::string_view section, int size, const ZipArchive& zip) {
  for (const std::string_view key : keys) {
    const std::string file = ThemeImageFileName(ThemeConfigValue(config, section, key), size);
    // A key whose file name comes out empty, or whose file is not in the archive, adds nothing and
    // keeps its slot.
    if (!file.empty() && zip.Has(file)) wanted.push_back({&group, std::string(key), file});
  }
}

}  // namespace

bool LooksLikePng(std::string_view bytes) {
  // substr keeps at most 8 bytes, so input shorter than the signature simply compares unequal.
  return bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8);
}

ImageSlots BuiltInImages() {
  ImageSlots slots;
  slots.banner = std::string(BuiltInImageFile("banner"));
  for (const std::string_view key : kButtonKeys) {
    slots.buttons[std::string(key)] = std::string(BuiltInImageFile("button/" + std::string(key)));
  }
  for (const std::string_view key : kIconKeys) {
    const std::string png(BuiltInImageFile("icon/" + std::string(key)));
    slots.menu_icons[std::string(key)] = png;
    // The menu icon and the toolbar icon of a key start as the same picture.
    slots.toolbar_icons[std::string(key)] = png;
  }
  return slots;
}

int LoadThemeImages(const std::string& archive, const ThemeImageRequest& request,
                    ImageSlots& slots) {
  const std::optional<ZipArchive> zip = ZipArchive::Open(archive);
  if (!zip) return 0;
  const std::optional<std::string> raw_config = zip->Extract("theme.cfg");
  if (!raw_config) return 0;
  // theme.cfg is converted from Latin-1 to UTF-8 before any value is looked up.
  const std::string config = Latin1ToUtf8(*raw_config);

  std::vector<Wanted> wanted;
  if (request.buttons) Want(wanted, kButtonKeys, slots.buttons, config, "Buttons", 16, *zip);
  if (request.menu_icons) Want(wanted, kIconKeys, slots.menu_icons, config, "Icons", 16, *zip);
  // Toolbar icons are looked up at the requested size while menu icons use 16, so one key can feed
  // two different files.
  if (request.toolbar_icons) {
    Want(wanted, kIconKeys, slots.toolbar_icons, config, "Icons", request.toolbar_size, *zip);
  }

  // The set drops duplicates, so a file named by several slots is extracted once and its bytes are
  // shared.
  std::set<std::string> files;
  for (const Wanted& w : wanted) files.insert(w.file);
  const std::map<std::string, std::string> bytes = zip->ExtractAll(files);

  int replaced = 0;
  for (const Wanted& w : wanted) {
    const auto found = bytes.find(w.file);
    // A file the extraction did not return, or one without PNG data, is skipped and not counted.
    if (found == bytes.end() || !LooksLikePng(found->second)) continue;
    (*w.group)[w.key] = found->second;
    ++replaced;
  }
  return replaced;
}

}  // namespace pictavo::gui
