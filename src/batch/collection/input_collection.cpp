#include "batch/collection/input_collection.h"

#include <mutex>

#include "batch/collection/folder_walk.h"
#include "batch/collection/list_file.h"
#include "platform/files.h"
#include "settings/file_macros.h"

namespace pictavo {
namespace {

void SetCurrentNumber(ConversionJob& job, int32_t number) {
  std::lock_guard<std::mutex> guard(job.lock);
  job.currentNumber = number;
}

void AddToCount(ConversionJob& job, int32_t added) {
  std::lock_guard<std::mutex> guard(job.lock);
  job.count += added;
}

// The list file's text as UTF-8, or nothing (noted as skipped) when the file
// cannot be read or is written in UTF-32.
std::optional<std::string> ReadListText(Context& context, const std::string& list) {
  std::string failure;
  const std::optional<std::string> bytes = ReadRegularFile(list, failure);
  if (!bytes) {
    context.inputs.Skip(list, "the list file cannot be read: " + failure);
    return std::nullopt;
  }
  if (HasUtf32Mark(*bytes)) {
    context.inputs.Skip(list, "the list file is UTF-32, which is not read");
    return std::nullopt;
  }
  return DecodeListText(*bytes);
}

}  // namespace

bool AddInputFile(Context& context, const std::string& path) {
  return AddInputFile(context, path, StatPath(path));
}

bool AddInputFile(Context& context, const std::string& path, const std::optional<FileInfo>& info) {
  // A path that cannot be looked at has no size and passes, as the callers
  // only hand in paths they found; the conversion then reports it.
  std::optional<FileIdentity> identity;
  if (info) {
    if (!info->isRegular || info->size == 0) return false;
    identity = FileIdentity{info->device, info->inode};
  }
  if (!IsSupportedExtension(context.formats, LowerExtension(path))) return false;
  // Under the job lock: the window shows the list while an import fills it,
  // reading the new entries under the same lock.
  std::lock_guard<std::mutex> guard(context.job.lock);
  return context.inputs.Add(path, RelativeSubfolder(path, context.run.InputPath), identity);
}

int AddFolderTree(Context& context, const std::string& folder) {
  return FolderWalk(context).AddTree(folder);
}

std::string RelativeSubfolder(std::string_view path, std::string_view base) {
  if (path.empty() || base.empty()) return {};
  auto slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  std::string_view folder = path.substr(0, slash + 1);
  // Only a leading base is cut: the same name further down the tree is a
  // sub-folder of its own and must stay in the result.
  if (folder.substr(0, base.size()) != base) return {};
  return std::string(folder.substr(base.size()));
}

int ImportFolderTask(Context& context) {
  ConversionJob& job = context.job;
  const std::string root = context.run.InputPath;
  int32_t visited = 0;
  int32_t added = 0;
  FolderWalk walk(context);
  if (auto names = walk.OpenTree(root)) {
    for (const std::string& name : *names) {
      if (!TaskMayContinue(job)) break;
      SetCurrentNumber(job, ++visited);
      added += walk.AddEntry(root + name);
    }
  }
  AddToCount(job, added);
  return 0;
}

int ImportListTask(Context& context) {
  ConversionJob& job = context.job;
  const std::string& list = context.run.CurrentInput;
  int32_t visited = 0;
  int32_t added = 0;
  FolderWalk walk(context);
  const std::optional<std::string> text = ReadListText(context, list);
  const std::vector<std::string> lines = text ? SplitListLines(*text) : std::vector<std::string>{};
  for (size_t number = 1; number <= lines.size(); ++number) {
    const std::string& line = lines[number - 1];
    if (!TaskMayContinue(job)) break;
    if (line.empty()) continue;
    // A NUL cannot be part of a path; such a line would otherwise be cut
    // short at the NUL and name another file.
    if (line.find('\0') != std::string::npos) {
      context.inputs.Skip(
          list, "line " + std::to_string(number) + " holds a NUL byte, which no path can hold");
      continue;
    }
    std::string failure;
    const std::optional<FileInfo> info = StatPath(line, failure);
    if (!info) {
      context.inputs.Skip(line, failure);
      continue;
    }
    SetCurrentNumber(job, ++visited);
    if (info->isFolder) {
      added += walk.AddTree(line);
    } else if (AddInputFile(context, line, info)) {
      ++added;
    }
  }
  AddToCount(job, added);
  return 0;
}

}  // namespace pictavo
