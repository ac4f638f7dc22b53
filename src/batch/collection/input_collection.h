#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "batch/context.h"
#include "platform/file_info.h"

namespace pictavo {

// Gathering the run's files into `context.inputs`. Every candidate passes
// AddInputFile; folder walks list entries in byte order of their names, so a
// run over the same tree always numbers its files the same way. Paths that
// might have held documents but are passed over (a folder that cannot be
// read, a list entry that does not exist, a path too long for the system)
// are noted with context.inputs.Skip, for the run's debug lines.

// The gate: true when `path` was added by this call. Rejects empty files,
// anything that is not a plain file (a folder, pipe or device would block or
// fail the loader), extensions other than the supported ones (compared in
// lower case) and files already listed under this or another path.
bool AddInputFile(Context& context, const std::string& path);
// The same with what StatPath said of `path` already.
bool AddInputFile(Context& context, const std::string& path, const std::optional<FileInfo>& info);

// Walks `folder` (ending in "/") and everything below it, adding each
// accepted file; returns the number added. Symbolic links are followed, but
// each folder is walked once whatever path leads to it (see FolderWalk).
int AddFolderTree(Context& context, const std::string& folder);

// The folder of `path` below `base`, ending in "/", or empty when the file is
// directly in `base`, not below it, or either text is empty.
std::string RelativeSubfolder(std::string_view path, std::string_view base);

// Task procedure: imports the tree of context.run.InputPath. Looks at the
// stop flag before each top-level entry; `count` gains the files added.
int ImportFolderTask(Context& context);

// Task procedure: imports the files and folders named one per line in the
// list file context.run.CurrentInput (UTF-8 or UTF-16; a UTF-32 list is not
// read). Empty lines are passed over; lines that name nothing, or hold a NUL,
// are noted as skipped; `count` gains the files added.
int ImportListTask(Context& context);

}  // namespace pictavo
