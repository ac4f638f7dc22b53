#pragma once

#include <string>

#include "formats/format_tables.h"
#include "settings/message_table.h"

namespace pictavo {

// The filter text of the window's file-open dialog for input files: label and
// patterns pairs separated by "|": all supported patterns first, then one pair
// per description (its newest pattern first), then all files.
std::string BuildOpenFilter(const FormatTables& formats, const MessageTable& messages);

}  // namespace pictavo
