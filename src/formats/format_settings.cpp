/*
 * Derives FreeImage load flags, save flags and per-format depth values from a Settings record by
 * way of the settings field table. For each of a format's keyword rows, the field is read through
 * its member pointer and the keyword's flag is OR-ed in. SaveFlagsFor adds jpg, jxr, png and webp
 * flags that come directly from fields.
 */
#include "formats/format_settings.h"

#include <FreeImage.h>

#include <vector>

#include "settings/field_table.h"

namespace pictavo {
namespace {

int32_t NumberIn(const Settings& s, const SettingsField& field) {
  if (auto wide = std::get_if<int32_t Settings::*>(&field)) return s.*(*wide);
  if (auto narrow = std::get_if<int8_t Settings::*>(&field)) return s.*(*narrow);
  // A field of any other type counts as 0.
  return 0;
}

// The FreeImage constants of the format's keyword fields in `group`, joined:
// what its settings add to the load or save flags. A value without a keyword
// adds nothing.
int KeywordFlagsOf(std::string_view group, std::string_view format, const Settings& s) {
  int flags = 0;
  for (const SettingsFieldRow* row : FormatFieldRows(group, format)) {
    if (row->keywords) {
      flags |= KeywordFlag(*row->keywords, NumberIn(s, row->field), format).value_or(0);
    }
  }
  return flags;
}

}  // namespace

std::span<const DepthSettingRow> DepthSettings() {
  // Built once, on the first call, from every depth-role row whose field is a 32-bit integer.
  static const std::vector<DepthSettingRow> rows = [] {
    std::vector<DepthSettingRow> found;
    for (const SettingsFieldRow& row : SettingsFieldTable()) {
      const auto depth = std::get_if<int32_t Settings::*>(&row.field);
      if (row.role == FormatRole::kDepth && depth != nullptr) found.push_back({row.format, *depth});
    }
    return found;
  }();
  return rows;
}

int InputLoadFlags(std::string_view format_key, const Settings& s) {
  return KeywordFlagsOf("Input", format_key, s);
}

int DepthSettingOf(std::string_view key, const Settings& s) {
  for (const DepthSettingRow& row : DepthSettings())
    if (row.key == key) return s.*row.depth;
  return 0;
}

int SaveFlagsFor(std::string_view key, const Settings& s) {
  int flags = KeywordFlagsOf("Output", key, s);
  if (key == "jpg") flags |= s.JPGQuality;
  if (key == "jxr") flags |= JXR_LOSSLESS;
  if (key == "png" && s.PNGInterlaced) flags |= PNG_INTERLACED;
  // A quality of 100 selects lossless coding; any other value is OR-ed in as the quality number
  // itself.
  if (key == "webp") flags |= s.WEBPQuality == 100 ? WEBP_LOSSLESS : s.WEBPQuality;
  return flags;
}

}  // namespace pictavo
