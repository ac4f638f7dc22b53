#pragma once

#include <string>

#include "settings/settings.h"

namespace pictavo {

// Applies the group "CLI" of the profile file at `path` to `settings`, key by
// key in file order, each key written as its long option ("--JPG-QUALITY").
// False when the path is empty or the file cannot be opened. A key whose
// integer value does not fit in 32 bits is not applied and its name (as
// written) is kept in `invalid`, the first one only; the other keys apply.
bool ReadProfile(Settings& settings, const std::string& path, std::string* invalid = nullptr);

}  // namespace pictavo
