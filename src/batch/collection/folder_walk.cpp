#include "batch/collection/folder_walk.h"

#include "batch/collection/input_collection.h"
#include "platform/file_info.h"
#include "platform/system_folders.h"

namespace pictavo {
namespace {

FileIdentity IdentityOf(const FileInfo& info) {
  return {info.device, info.inode};
}

std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

// The folders above `root` (ending in "/"), found through "..": the kernel
// resolves it in the folder itself, so links on the way to `root` do not
// count.
std::set<FileIdentity> EnclosingFolders(const std::string& root, const FileIdentity& root_id) {
  std::set<FileIdentity> enclosing;
  FileIdentity below = root_id;
  for (std::string path = root + "../"; !PathTooLong(path); path += "../") {
    const std::optional<FileInfo> info = StatPath(path);
    if (!info || IdentityOf(*info) == below) break;  // "/" is its own parent
    below = IdentityOf(*info);
    enclosing.insert(below);
  }
  return enclosing;
}

}  // namespace

FolderWalk::FolderWalk(Context& context)
    : context_(context), system_devices_(SystemFolderDevices()) {}

std::optional<std::vector<std::string>> FolderWalk::OpenTree(const std::string& root) {
  std::string failure;
  const std::optional<FileInfo> info = StatPath(root, failure);
  if (!info) {
    context_.inputs.Skip(root, failure);
    return std::nullopt;
  }
  const FileIdentity id = IdentityOf(*info);
  if (!walked_.insert(id).second) return std::nullopt;
  root_device_ = info->device;
  enclosing_ = EnclosingFolders(root, id);
  std::optional<std::vector<std::string>> names = ListFolder(root, failure);
  if (!names) context_.inputs.Skip(root, failure);
  return names;
}

int FolderWalk::AddTree(const std::string& root) {
  const std::string folder = WithSlash(root);
  int added = 0;
  if (auto names = OpenTree(folder)) {
    for (const std::string& name : *names) added += AddEntry(folder + name);
  }
  return added;
}

int FolderWalk::AddEntry(const std::string& path) {
  std::string failure;
  const std::optional<FileInfo> info = StatPath(path, failure);
  if (!info) {
    if (PathTooLong(path)) {
      context_.inputs.Skip(path, failure);
      return 0;
    }
    // A link to nothing, say: the gate lets it pass and the conversion says why.
    return AddInputFile(context_, path, info) ? 1 : 0;
  }
  // The tree's own root may lie in one of them: the user chose to walk it.
  if (info->device != root_device_) {
    if (auto system = system_devices_.find(info->device); system != system_devices_.end()) {
      context_.inputs.Skip(path, "the link leads into " + system->second + ", which is not walked");
      return 0;
    }
  }
  if (!info->isFolder) return AddInputFile(context_, path, info) ? 1 : 0;
  return WalkFolder(WithSlash(path), IdentityOf(*info));
}

int FolderWalk::WalkFolder(const std::string& folder, const FileIdentity& id) {
  if (walked_.count(id) != 0) return 0;
  if (enclosing_.count(id) != 0) {
    context_.inputs.Skip(folder, "the link leads to a folder that holds the input folder");
    return 0;
  }
  walked_.insert(id);
  std::string failure;
  const std::optional<std::vector<std::string>> names = ListFolder(folder, failure);
  if (!names) {
    context_.inputs.Skip(folder, failure);
    return 0;
  }
  int added = 0;
  for (const std::string& name : *names) added += AddEntry(folder + name);
  return added;
}

}  // namespace pictavo
