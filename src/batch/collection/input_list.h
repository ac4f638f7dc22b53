#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pictavo {

// One collected input file and the sub-folder it was found in below the
// run's input folder ("a/b/" or empty).
struct InputEntry {
  std::string path;
  std::string subfolder;
};

// A path the import looked at and did not collect although it might have held
// documents (a folder it cannot read, a list entry that does not exist), with
// the reason in plain words.
struct SkippedInput {
  std::string path;
  std::string reason;
};

// Device and inode: the same file whatever path names it.
using FileIdentity = std::pair<uint64_t, uint64_t>;

// The run's input files. A file is listed once: by its device and inode when
// they are known, so that "a.psd", "./a.psd", "dir//a.psd" and a link to it
// are one entry, kept under the path it was first collected by; by the path
// text exactly (case-sensitive) otherwise. Entries are visited in the order
// they were collected, which keeps counters and names reproducible.
class InputList {
 public:
  // Adds path with its sub-folder; false when the path, or the file `identity`
  // names, is already listed.
  bool Add(const std::string& path, const std::string& subfolder,
           std::optional<FileIdentity> identity = std::nullopt) {
    if (index_.count(path) != 0) return false;
    if (identity && !identities_.insert(*identity).second) return false;
    index_.emplace(path, entries_.size());
    entries_.push_back({path, subfolder});
    return true;
  }
  bool Contains(const std::string& path) const { return index_.count(path) != 0; }
  // Notes a path the import passed over, for the debug lines of the run.
  void Skip(std::string path, std::string reason) {
    skipped_.push_back({std::move(path), std::move(reason)});
  }
  const std::vector<SkippedInput>& Skipped() const { return skipped_; }
  void Clear() {
    entries_.clear();
    index_.clear();
    identities_.clear();
    skipped_.clear();
  }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const InputEntry& operator[](std::size_t i) const { return entries_[i]; }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::vector<InputEntry> entries_;
  std::unordered_map<std::string, std::size_t> index_;
  std::set<FileIdentity> identities_;
  std::vector<SkippedInput> skipped_;
};

}  // namespace pictavo
