/*
 * Builds the combo-box entries (texts, per-entry data and the selected position) for the
 * output-format and recent-output-folder boxes. It also keeps the tab-separated history of output
 * folders in the settings, where AddFolderToHistory writes what HistoryEntry and
 * FolderHistoryEntries read back.
 */
#include "gui/main_window/box_entries.h"

#include <zlib.h>

#include "settings/text_case.h"

namespace pictavo::gui {

BoxEntries OutputFormatEntries(const FormatTables& formats, const std::string& output_format) {
  BoxEntries entries;
  const std::vector<std::string>& enabled = formats.EnabledOutputFormats;
  // The data holds the index into EnabledOutputFormats rather than the table index, and empty
  // slots are skipped, so the data can have gaps.
  for (size_t i = 0; i < enabled.size(); ++i) {
    if (enabled[i].empty()) continue;
    for (const OutputFormatRow& row : formats.OutputFormatTable) {
      if (row.key != enabled[i]) continue;
      // When no extension matches, selected stays as BoxEntries sets it.
      if (row.extension == output_format) entries.selected = static_cast<int>(entries.texts.size());
      entries.texts.push_back(UpperText(row.extension) + " (" + std::string(row.description) + ")");
      entries.data.push_back(static_cast<int>(i));
      break;
    }
  }
  return entries;
}

std::string HistoryEntry(const std::string& history, int index) {
  size_t start = 0;
  for (int i = 0; i < index; ++i) {
    start = history.find('\t', start);
    if (start == std::string::npos) return {};
    ++start;
  }
  const size_t end = history.find('\t', start);
  // When no tab follows, substr with npos takes the rest of the string.
  std::string entry = history.substr(start, end == std::string::npos ? end : end - start);
  const size_t first = entry.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  // "a\t b \tc" at index 1 gives "b"; an index past the last tab, or an entry made only of spaces,
  // gives "".
  return entry.substr(first, entry.find_last_not_of(' ') - first + 1);
}

namespace {

uint32_t FolderIdentity(const std::string& folder) {
  const std::string upper = UpperText(folder);
  // The CRC-32 is taken of the upper-cased path, so folders that differ only in letter case count
  // as the same entry.
  return static_cast<uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(upper.data()), static_cast<uInt>(upper.size())));
}

}  // namespace

bool AddFolderToHistory(Settings& settings, const std::string& folder) {
  if (folder.empty()) return false;
  const uint32_t identity = FolderIdentity(folder);
  // The new folder goes first, and older entries follow in order without blanks or duplicates. For
  // example, with OutFoldersNumber 3, adding "b" to "A\tB\tC" gives "b\tA\tC".
  std::string history = folder;
  int held = 1;
  // When OutFoldersNumber is 1 or less, only the new folder is kept.
  for (int i = 0; i < settings.OutFoldersNumber && held < settings.OutFoldersNumber; ++i) {
    const std::string entry = HistoryEntry(settings.RecentOutFolders, i);
    if (entry.empty() || FolderIdentity(entry) == identity) continue;
    history += '\t' + entry;
    ++held;
  }
  settings.RecentOutFolders = history;
  return true;
}

BoxEntries FolderHistoryEntries(const Settings& settings, const std::string& current) {
  BoxEntries entries;
  for (int i = 0; i < settings.OutFoldersNumber; ++i) {
    const std::string folder = HistoryEntry(settings.RecentOutFolders, i);
    if (folder.empty()) continue;
    if (folder == current) entries.selected = static_cast<int>(entries.texts.size());
    entries.texts.push_back(folder);
    // The data keeps the history index, so blank entries leave gaps, while selected counts
    // positions in the box.
    entries.data.push_back(i);
  }
  return entries;
}

}  // namespace pictavo::gui
