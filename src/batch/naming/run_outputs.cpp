/*
 * Decides where each output of a run may go and records what the run has written. The constructor
 * fixes the output folder's resolved path and the device and inode of every input. Choose checks a
 * wanted name against these and picks the first free numbered variant. Commit writes through the
 * caller's writer, then notes the file by resolved name and identity. Place only asks, while
 * Commit and Written record, so numbering follows the order of the commits. Each resolved folder
 * is cleaned of stale temporaries once.
 */
#include "batch/naming/run_outputs.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/part_files.h"

namespace pictavo {
namespace {

// The path with every link resolved; nothing when some part is missing.
std::optional<std::string> RealPath(const std::string& path, int& error) {
  char resolved[PATH_MAX];
  // An empty path means the current folder, as the folder part of a bare file name is empty.
  if (realpath(path.empty() ? "." : path.c_str(), resolved) == nullptr) {
    error = errno;
    return std::nullopt;
  }
  return std::string(resolved);
}

// Whether a relative path is absolute or has a ".." part anywhere (even one
// that comes back: the part before it may be a link).
bool LeavesItsBase(const std::string& relative) {
  if (!relative.empty() && relative.front() == '/') return true;
  // The loop runs once past the last slash, so the final part is checked too: "a/../b" stops at
  // its second part.
  for (size_t start = 0; start <= relative.size();) {
    size_t slash = relative.find('/', start);
    if (slash == std::string::npos) slash = relative.size();
    if (relative.compare(start, slash - start, "..") == 0) return true;
    start = slash + 1;
  }
  return false;
}

bool IsBelow(const std::string& real, const std::string& real_base) {
  // Every resolved path lies below the root.
  if (real_base == "/") return true;
  // The prefix must end at a slash, so "/out" does not contain "/outer".
  return real == real_base ||
         (real.size() > real_base.size() && real.compare(0, real_base.size(), real_base) == 0 &&
          real[real_base.size()] == '/');
}

// What a non-regular file is, in the words of a reason.
const char* KindOf(mode_t mode) {
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "something that is not a regular file";
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string OutsideReason(const std::string& path) {
  return "the output would be written outside the output folder: " + path;
}

}  // namespace

std::string NumberedName(const std::string& name, int number) {
  const size_t dot = name.rfind('.');
  // A leading dot starts a hidden name, not an extension.
  if (dot == std::string::npos || dot == 0) return name + "-" + std::to_string(number);
  // Only the last dot counts: "x.tar.gz" with 2 gives "x.tar-2.gz".
  return name.substr(0, dot) + "-" + std::to_string(number) + name.substr(dot);
}

RunOutputs::RunOutputs(const InputList& inputs, const std::string& output_folder)
    : outputFolder_(output_folder) {
  int error = 0;
  // An output folder that cannot be resolved is compared as given.
  realOutputFolder_ = RealPath(output_folder, error).value_or(output_folder);
  // The trailing slash is dropped for IsBelow's prefix test; "/" alone stays whole.
  if (realOutputFolder_.size() > 1 && realOutputFolder_.back() == '/') realOutputFolder_.pop_back();
  for (const InputEntry& entry : inputs) {
    struct stat info {};
    if (stat(entry.path.c_str(), &info) == 0) inputs_.insert({info.st_dev, info.st_ino});
  }
}

void RunOutputs::PrepareFolder(const std::string& folder) {
  // Many files share a folder: the same name is not resolved again.
  if (!preparedNames_.insert(folder).second) return;
  int error = 0;
  // Two names that resolve to the same folder clean it only once; a name that cannot be resolved
  // is keyed by its own text.
  const std::string key = RealPath(folder, error).value_or(folder);
  if (preparedFolders_.insert(key).second) RemoveStaleTemporaries(folder);
}

bool RunOutputs::WrittenThisRun(const std::string& key) const {
  if (writtenNames_.count(key) != 0) return true;
  // The same file under another name: a folder reached through a link, or
  // a file system that ignores case.
  struct stat info {};
  // Only a regular file, found without following a final link, can match the identity of an
  // earlier output.
  return lstat(key.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         writtenFiles_.count({info.st_dev, info.st_ino}) != 0;
}

OutputPlace RunOutputs::Place(const std::string& folder, const std::string& name) const {
  return Choose(folder, name).place;
}

RunOutputs::Choice RunOutputs::Choose(const std::string& folder, const std::string& name) const {
  Choice choice;
  OutputPlace& place = choice.place;
  const std::string wanted = folder + name;
  // The folder text must begin with the output folder's text; the rest of it and the name are then
  // checked for ".." or a leading slash.
  const bool below_output = folder.compare(0, outputFolder_.size(), outputFolder_) == 0;
  if (!below_output || LeavesItsBase(folder.substr(outputFolder_.size())) || LeavesItsBase(name)) {
    place.failure = OutsideReason(wanted);
    return choice;
  }
  const std::string parent = FolderOf(wanted);
  const std::string leaf = NameOf(wanted);
  if (leaf.empty() || leaf == ".") {
    place.failure = "the output name names a folder, not a file: " + wanted;
    return choice;
  }
  int error = 0;
  // Only the parent is resolved: a link as the last part stays unresolved and is caught by the
  // lstat below.
  const std::optional<std::string> real_parent = RealPath(parent, error);
  if (!real_parent) {
    place.failure = std::string("cannot write the output file: ") + std::strerror(error);
    return choice;
  }
  if (!IsBelow(*real_parent, realOutputFolder_)) {
    place.failure = OutsideReason(wanted);
    return choice;
  }

  // Every number up to the last one this name had is taken already.
  choice.wantedKey = *real_parent + "/" + leaf;
  const auto last = lastNumbers_.find(choice.wantedKey);
  // If "x.jpg" was last committed as number 2, the search tries "x-3.jpg" and moves on while that
  // is written.
  choice.number = last == lastNumbers_.end() ? 1 : last->second + 1;
  std::string chosen = choice.number == 1 ? leaf : NumberedName(leaf, choice.number);
  while (WrittenThisRun(*real_parent + "/" + chosen)) {
    chosen = NumberedName(leaf, ++choice.number);
  }
  const std::string path = parent + chosen;
  struct stat info {};
  // A regular file left by an earlier run is replaced; a missing one is fine.
  if (lstat((*real_parent + "/" + chosen).c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) {
      place.failure = std::string("the output would replace ") + KindOf(info.st_mode) + ": " + path;
      return choice;
    }
    if (inputs_.count({info.st_dev, info.st_ino}) != 0) {
      place.failure = "the output would replace an input of this run: " + path;
      return choice;
    }
  }
  place.path = path;
  choice.key = *real_parent + "/" + chosen;
  if (choice.number > 1) place.renamedFrom = wanted;
  return choice;
}

void RunOutputs::Written(const std::string& path) {
  int error = 0;
  const std::string folder = FolderOf(path);
  // The folder is resolved as Choose resolves a parent, so the key matches the one Choose builds.
  WrittenAt(RealPath(folder, error).value_or(folder) + "/" + NameOf(path));
}

void RunOutputs::WrittenAt(const std::string& key) {
  writtenNames_.insert(key);
  struct stat info {};
  if (lstat(key.c_str(), &info) == 0) writtenFiles_.insert({info.st_dev, info.st_ino});
}

bool RunOutputs::Commit(const std::string& folder, FileJob& file, const OutputWriter& write,
                        std::string& renamed_from) {
  renamed_from.clear();
  // The part of outputPath after `folder` is the name that Choose checks.
  if (file.outputPath.compare(0, folder.size(), folder) != 0) {
    file.failure = OutsideReason(file.outputPath);
    return false;
  }
  const Choice choice = Choose(folder, file.outputPath.substr(folder.size()));
  const OutputPlace& place = choice.place;
  if (place.path.empty()) {
    file.failure = place.failure;
    return false;
  }
  // Stale temporaries in the landing folder are removed before this output is written there.
  PrepareFolder(FolderOf(place.path));
  file.outputPath = place.path;
  if (!write(place.path, file.failure)) return false;
  // Only a successful write is noted and advances the name's last number, so a failed write leaves
  // its name free for the next file.
  WrittenAt(choice.key);
  lastNumbers_[choice.wantedKey] = choice.number;
  renamed_from = place.renamedFrom;
  return true;
}

}  // namespace pictavo
