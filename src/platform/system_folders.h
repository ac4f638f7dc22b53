#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace pictavo {

// The kernel's own folders, /proc, /sys and /dev: they hold no documents, and
// walking them never ends (/sys links back into itself at every level).

// The device numbers of the file systems mounted at those folders or below
// them, each with the folder it belongs to ("/proc", "/sys" or "/dev"), as
// `stat` reports them in st_dev. Read from /proc/self/mountinfo; without it,
// the devices of the three folders themselves.
std::map<uint64_t, std::string> SystemFolderDevices();

// The devices of the mount lines in `mountinfo` (the text of
// /proc/self/mountinfo) whose mount point is one of those folders or below it.
std::map<uint64_t, std::string> SystemFolderDevicesOf(std::string_view mountinfo);

}  // namespace pictavo
