/*
 * Works on plain strings and files only. It gives the path pieces for the list-file chooser, the
 * counts that size the import progress bars, the export task that runs on the progress window's
 * worker thread while sharing the job under its lock, and the filter that turns window-mode
 * parameters into absolute paths.
 */
#include "gui/input_list/list_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <mutex>

#include "platform/ascii_text.h"
#include "platform/file_info.h"
#include "platform/replace_file.h"

namespace pictavo::gui {

std::string FolderPart(const std::string& path) {
  const auto slash = path.rfind('/');
  // "/a/b.txt" gives "/a/", and "b.txt" gives "".
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string DefaultListFile(const std::string& current_input) {
  return FolderPart(current_input) + "list.txt";
}

std::string WithListExtension(const std::string& name) {
  const std::string file = name.substr(FolderPart(name).size());
  const auto dot = file.rfind('.');
  // "list" becomes "list.txt" and "a.csv" stays as it is; in "dir/.lists" the dot sits at 0, so
  // the result is "dir/.lists.txt".
  if (dot != std::string::npos && dot > 0) return name;
  return name + ".txt";
}

std::string WithFinalSlash(const std::string& folder) {
  if (!folder.empty() && folder.back() == '/') return folder;
  return folder + "/";
}

std::optional<int64_t> CountLineFeeds(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::array<char, 65536> block;
  int64_t feeds = 0;
  for (;;) {
    const ssize_t got = read(fd, block.data(), block.size());
    // Reads interrupted by a signal are retried so that the count is not cut short.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      close(fd);
      return std::nullopt;
    }
    if (got == 0) break;
    // Feeds are counted one block at a time, so a file holding "a\nb" gives 1.
    feeds += std::count(block.data(), block.data() + got, '\n');
  }
  close(fd);
  return feeds;
}

int CountFolderEntries(const std::string& folder) {
  const auto names = ListFolder(folder);
  return names ? static_cast<int>(names->size()) : 0;
}

int ExportListTask(Context& context, const std::vector<std::string>& rows) {
  ConversionJob& job = context.job;
  std::string bytes = "\xEF\xBB\xBF";
  std::size_t taken = 0;
  for (const std::string& row : rows) {
    // Checked before each row, so a stop ends the loop with taken below rows.size().
    if (!TaskMayContinue(job)) break;
    {
      std::lock_guard<std::mutex> guard(job.lock);
      // The number is 1-based and set under the lock, because the progress window reads it from
      // its own thread.
      job.currentNumber = static_cast<int32_t>(taken + 1);
    }
    bytes += row;
    bytes += "\r\n";
    ++taken;
  }
  // A list cut short would stand where a whole one stood: write only a whole one.
  const bool written =
      taken == rows.size() && ReplaceFile(context.run.CurrentInput, bytes, ReplaceWay::kUpdate);
  std::lock_guard<std::mutex> guard(job.lock);
  if (written) job.count += static_cast<int32_t>(taken);
  // The result is 0 whether or not the file was written; the outcome shows only in count.
  return 0;
}

std::vector<std::string> WindowModePaths(const std::vector<std::string>& parameters,
                                         const std::string& current_folder) {
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    const std::string& parameter = parameters[i];
    if (parameter.empty()) continue;
    if (parameter[0] == '-') {
      const std::string name = UpperAscii(parameter);
      // UpperAscii makes "-o" and "-O" the same, and skipping the index drops the value:
      // ["-o","out","a.jpg"] yields only a.jpg.
      if (name == "-O" || name == "-C") ++i;  // their value follows
      continue;
    }
    // With current_folder "/home/u/", "a.jpg" becomes "/home/u/a.jpg", so the join depends on the
    // final slash.
    paths.push_back(parameter[0] == '/' ? parameter : current_folder + parameter);
  }
  return paths;
}

}  // namespace pictavo::gui
