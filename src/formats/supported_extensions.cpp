/*
 * Builds the list of extensions of the enabled input formats from the input format table and
 * answers lookups against it. IsSupportedExtension reads only the stored list, so
 * BuildSupportedExtensions must run again after EnabledInputFormats changes.
 */
#include <algorithm>

#include "formats/format_tables.h"

namespace pictavo {

std::vector<std::string> SupportedExtensionsOf(std::span<const InputFormatRow> table,
                                               const std::vector<std::string>& enabled) {
  std::vector<std::string> extensions;
  // The result follows the order of `enabled`, not of the table. A format with two rows gives both
  // extensions, and a key named twice gives them twice.
  for (const std::string& key : enabled) {
    for (const InputFormatRow& row : table)
      if (row.format == key) extensions.emplace_back(row.extension);
  }
  return extensions;
}

EnabledFormats EnabledFormatsOf(const FormatTables& formats) {
  return {formats.EnabledInputFormats, formats.EnabledOutputFormats};
}

void BuildSupportedExtensions(FormatTables& formats) {
  formats.SupportedExtensions =
      SupportedExtensionsOf(formats.InputFormatTable, formats.EnabledInputFormats);
}

bool IsSupportedExtension(const FormatTables& formats, std::string_view ext) {
  const auto& list = formats.SupportedExtensions;
  return std::find(list.begin(), list.end(), ext) != list.end();
}

}  // namespace pictavo
