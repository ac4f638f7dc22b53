#pragma once

// Reading theme archives (ZIP) with libarchive: the list of entries with
// their unpacked sizes, and the bytes of chosen entries.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace pictavo::gui {

class ZipArchive {
 public:
  // Opens the ZIP file at `path` and reads its directory; nothing when the
  // file is missing, empty or not an archive.
  static std::optional<ZipArchive> Open(const std::string& path);

  // Every entry's name with its unpacked size. Entries of size 0 (folders
  // and empty files) are left out, so they count as missing.
  const std::map<std::string, int64_t>& entries() const { return entries_; }
  bool Has(const std::string& name) const { return entries_.count(name) != 0; }

  // The first `limit` bytes (all when 0) of the entry `name`; nothing when it
  // is missing or cannot be unpacked.
  std::optional<std::string> Extract(const std::string& name, size_t limit = 0) const;

  // The bytes of every listed entry among `names`, read in one pass.
  std::map<std::string, std::string> ExtractAll(const std::set<std::string>& names) const;

 private:
  explicit ZipArchive(std::string path) : path_(std::move(path)) {}

  std::string path_;
  std::map<std::string, int64_t> entries_;
};

}  // namespace pictavo::gui
