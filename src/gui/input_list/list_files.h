#pragma once

// The plain side of the window's list files and folder imports: names,
// counts for the progress bars, and the export task.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "batch/context.h"

namespace pictavo::gui {

// The folder part of `path`, up to and including its last "/"; empty when
// it has none.
std::string FolderPart(const std::string& path);

// The list file offered first: "list.txt" in the folder of `current_input`.
std::string DefaultListFile(const std::string& current_input);

// `name` with ".txt" appended when its file name has no extension (a dot
// that opens the name, as in ".lists", is no extension).
std::string WithListExtension(const std::string& name);

// `folder` ending in "/".
std::string WithFinalSlash(const std::string& folder);

// The line feeds in the file at `path`, read in blocks of 65,536 bytes: the
// bar's length of a list import. A file whose last line lacks its line feed
// gives one less than its lines. Nothing when the file cannot be read.
std::optional<int64_t> CountLineFeeds(const std::string& path);

// The names directly in `folder` (no "." and ".."): the bar's length of a
// folder import. 0 when the folder cannot be read.
int CountFolderEntries(const std::string& folder);

// Task procedure of the export: writes `rows` to the list file (a UTF-8
// byte-order mark, then every row followed by CR LF)
// context.run.CurrentInput, publishing the row in hand as currentNumber and
// waiting while paused. The file is replaced whole, through a temporary file
// beside it, and only when every row was taken: a stopped or failed export
// leaves the file there as it was. `count` gains the rows written (0 when
// nothing was written).
int ExportListTask(Context& context, const std::vector<std::string>& rows);

// The paths a window-mode start was given as plain parameters (those not
// beginning with "-" and not the value of -o or -c), made absolute against
// `current_folder` (ending in "/"); they are taken as if dropped on the window.
std::vector<std::string> WindowModePaths(const std::vector<std::string>& parameters,
                                         const std::string& current_folder);

}  // namespace pictavo::gui
