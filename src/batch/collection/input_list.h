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
    identity_of_.push_back(identity);
    return true;
  }
  // Removes the entries under `paths` (the window's delete); paths not
  // listed are passed over. One pass however many go, so that removing most
  // of a long list stays quick.
  void Remove(const std::vector<std::string>& paths) {
    std::vector<bool> gone(entries_.size(), false);
    for (const std::string& path : paths) {
      auto found = index_.find(path);
      if (found != index_.end()) gone[found->second] = true;
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (gone[i]) {
        if (identity_of_[i]) identities_.erase(*identity_of_[i]);
        continue;
      }
      if (kept != i) {
        entries_[kept] = std::move(entries_[i]);
        identity_of_[kept] = identity_of_[i];
      }
      ++kept;
    }
    entries_.resize(kept);
    identity_of_.resize(kept);
    index_.clear();
    for (std::size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].path, i);
  }
  bool Contains(const std::string& path) const { return index_.count(path) != 0; }
  // Notes a path the import passed over, for the debug lines of the run.
  void Skip(std::string path, std::string reason) {
    skipped_.push_back({std::move(path), std::move(reason)});
  }
  const std::vector<SkippedInput>& Skipped() const { return skipped_; }
  void Clear() {
    entries_.clear();
    identity_of_.clear();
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
  std::vector<std::optional<FileIdentity>> identity_of_;  // per entry
  std::unordered_map<std::string, std::size_t> index_;
  std::set<FileIdentity> identities_;
  std::vector<SkippedInput> skipped_;
};

}  // namespace pictavo
