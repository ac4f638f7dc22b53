#pragma once

#include <span>
#include <string>
#include <string_view>

#include "settings/file_job.h"
#include "settings/run_state.h"
#include "settings/settings.h"

namespace pictavo {

// The output file name of `file` from the file-name mask.
std::string BuildOutputName(const Settings& settings, const RunState& run, const FileJob& file);

// The output folder of `file` followed by its output name.
std::string BuildOutputPath(const Settings& settings, const RunState& run, const FileJob& file);

// The file-name macros, lower case, in the order in which the file-name mask
// and the watermark text expand them ("%filename%", "%ext%", ...).
std::span<const std::string_view> FileNameMacros();

// Replaces every occurrence (case ignored) of one macro of the file-name list
// in `text`; any other macro leaves the text unchanged.
std::string ExpandMacro(std::string_view text, std::string_view macro, const RunState& run,
                        const FileJob& file);

// A file name without its last extension.
std::string StripExtension(std::string_view name);

// The text after the last dot of the file name that ends `path`, in ASCII
// lower case; empty when that name has no dot.
std::string LowerExtension(std::string_view path);

// The run's output folder, followed by the file's relative folder when
// sub-folders are kept.
std::string OutputFolderFor(const Settings& settings, const RunState& run, const FileJob& file);

}  // namespace pictavo
