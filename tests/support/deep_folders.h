#pragma once

// Folder chains whose paths are longer than the system takes (PATH_MAX):
// made and removed through descriptors, one level at a time, as no call
// accepts such a path whole.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pictavo {

// Creates below `base` (an existing folder) a chain of folders each named
// `name`, until the path of the last one (without its final "/") is at least
// `min_bytes` long, and writes `file_name` holding `bytes` in the last one.
// Returns the paths of the chain's folders from the top, without a final
// "/"; empty when something could not be made.
std::vector<std::string> MakeDeepFolders(const std::string& base, std::string_view name,
                                         size_t min_bytes, std::string_view file_name,
                                         std::string_view bytes);

// Removes the folder `top` and everything below it, however deep.
bool RemoveDeepFolders(const std::string& top);

}  // namespace pictavo
