#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "batch/collection/input_list.h"
#include "batch/context.h"

namespace pictavo {

// The import's walk over folder trees. Each folder is walked once, known by
// its device and inode whatever path leads to it, so that links back up, two
// links to the same folder or a chain of them end at once. The walk does not
// leave a tree through a link to a folder that holds the tree's own root (a
// link to "/" would walk the whole machine) nor into /proc, /sys or /dev.
// What it passes over for a reason the user may want to know goes to
// context.inputs.Skip; folders already walked are passed over silently, as
// their files are collected already.
class FolderWalk {
 public:
  explicit FolderWalk(Context& context);

  // Begins the tree of `root` (ending in "/"): the names in it, or nothing
  // when it cannot be read (noted) or was walked already.
  std::optional<std::vector<std::string>> OpenTree(const std::string& root);
  // Adds the file at `path` (inside the tree opened last), or everything
  // below it when it is a folder; returns the number of files added.
  int AddEntry(const std::string& path);
  // OpenTree and AddEntry of every name in it; `root` may lack its "/".
  int AddTree(const std::string& root);

 private:
  int WalkFolder(const std::string& folder, const FileIdentity& id);

  Context& context_;
  std::set<FileIdentity> walked_;
  // The folders that hold the current tree's root, up to "/".
  std::set<FileIdentity> enclosing_;
  const std::map<uint64_t, std::string> system_devices_;
  uint64_t root_device_ = 0;
};

}  // namespace pictavo
