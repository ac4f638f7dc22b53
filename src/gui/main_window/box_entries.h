#pragma once

// The entries of the main window's two drop-down boxes, worked out from the
// settings before any control is touched.

#include <string>
#include <vector>

#include "formats/format_tables.h"
#include "settings/settings.h"

namespace pictavo::gui {

struct BoxEntries {
  std::vector<std::string> texts;
  std::vector<int> data;  // per entry: the index it stands for
  int selected = 0;
};

// The output-format box: for every enabled output format with a key,
// "JPG (<description>)", its data the format's index in the enabled list;
// the entry of `Output/Format` is selected (entry 0 when none matches).
BoxEntries OutputFormatEntries(const FormatTables& formats, const std::string& output_format);

// Entry `index` of the folder history (`Recent Out Folders`, tab-separated,
// most recent first), trimmed of blanks; empty when there is no such field.
std::string HistoryEntry(const std::string& history, int index);

// Puts `folder` first in `settings.RecentOutFolders`, followed by the old
// entries (at most `Out Folders Number` in all) except those naming the same
// folder: two folders are the same when the CRC-32 of their upper-cased
// texts agree. An empty folder changes nothing and gives false.
bool AddFolderToHistory(Settings& settings, const std::string& folder);

// The output-folder box: every non-empty history entry among the first `Out
// Folders Number`; the one equal to `current` is selected (entry 0 when none).
BoxEntries FolderHistoryEntries(const Settings& settings, const std::string& current);

}  // namespace pictavo::gui
