#include "platform/system_folders.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace pictavo {
namespace {

constexpr std::array<std::string_view, 3> kSystemFolders = {"/proc", "/sys", "/dev"};

// The system folder `mount_point` is, or lies below; empty when none.
std::string_view SystemFolderOf(std::string_view mount_point) {
  for (std::string_view folder : kSystemFolders) {
    if (mount_point.substr(0, folder.size()) != folder) continue;
    if (mount_point.size() == folder.size() || mount_point[folder.size()] == '/') return folder;
  }
  return {};
}

// mountinfo writes a space, tab, newline or backslash in a path as "\" and
// three octal digits.
std::string Unescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 3 < text.size()) {
      const std::string digits(text.substr(i + 1, 3));
      out += static_cast<char>(std::strtol(digits.c_str(), nullptr, 8));
      i += 3;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  while (start < line.size()) {
    size_t end = line.find(' ', start);
    if (end == std::string_view::npos) end = line.size();
    if (end > start) fields.push_back(line.substr(start, end - start));
    start = end + 1;
  }
  return fields;
}

}  // namespace

std::map<uint64_t, std::string> SystemFolderDevicesOf(std::string_view mountinfo) {
  std::map<uint64_t, std::string> devices;
  size_t start = 0;
  while (start < mountinfo.size()) {
    size_t end = mountinfo.find('\n', start);
    if (end == std::string_view::npos) end = mountinfo.size();
    // "36 35 98:0 /root /mount/point options ... - type source options"
    const std::vector<std::string_view> fields = Fields(mountinfo.substr(start, end - start));
    start = end + 1;
    // Only whole file systems: a single file or folder bound over a part of
    // /proc (as containers mask /proc/kcore with /dev/null) says nothing of
    // the device it comes from.
    if (fields.size() < 5 || fields[3] != "/") continue;
    const std::string_view folder = SystemFolderOf(Unescape(fields[4]));
    const std::string_view numbers = fields[2];
    const size_t colon = numbers.find(':');
    if (folder.empty() || colon == std::string_view::npos) continue;
    const std::string high(numbers.substr(0, colon)), low(numbers.substr(colon + 1));
    const dev_t device =
        makedev(std::strtoul(high.c_str(), nullptr, 10), std::strtoul(low.c_str(), nullptr, 10));
    devices.emplace(static_cast<uint64_t>(device), std::string(folder));
  }
  return devices;
}

std::map<uint64_t, std::string> SystemFolderDevices() {
  std::map<uint64_t, std::string> devices;
  std::ifstream file("/proc/self/mountinfo");
  if (file) {
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    devices = SystemFolderDevicesOf(text);
  }
  if (devices.empty()) {
    for (std::string_view folder : kSystemFolders) {
      struct stat info {};
      if (stat(std::string(folder).c_str(), &info) == 0)
        devices.emplace(static_cast<uint64_t>(info.st_dev), std::string(folder));
    }
  }
  // Where /dev is no mount of its own it lies on the disk of "/", which
  // holds the documents.
  struct stat root {};
  if (stat("/", &root) == 0) devices.erase(static_cast<uint64_t>(root.st_dev));
  return devices;
}

}  // namespace pictavo
