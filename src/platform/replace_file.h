#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pictavo {

// What becomes of the file a replacement puts new contents at.
enum class ReplaceWay : uint8_t {
  // The file is updated: a symbolic link is followed, so the file it names
  // gets the contents and the link stays; an existing file keeps its
  // permissions and a new one is private to its owner. The settings file is
  // written so.
  kUpdate,
  // The name gets a new file: a link there is replaced, not followed, and the
  // file has the mode new files of the process get (0666 less the umask).
  // Outputs are written so.
  kNewFile,
};

// Puts `bytes` at `path` so that the file there is either wholly old or
// wholly new, whatever happens on the way: the bytes go to a hidden temporary
// file beside it (named as part_files.h says, so a later run clears one that
// a killed process left in an output folder), which is flushed to disk and
// then renamed over the old file; the rename is flushed too. False when any
// step fails, with `*error` (when given) set to its errno, the old file
// untouched and no temporary file left.
bool ReplaceFile(const std::string& path, std::string_view bytes,
                 ReplaceWay way = ReplaceWay::kUpdate, int* error = nullptr);

// ReplaceFile for contents made a piece at a time, so that they need not be
// held whole: the pieces go to the hidden temporary file, and Commit gives
// it the mode, flushes it (unless the caller flushes, see SetNewFileFlush)
// and renames it over `path`. A replacement that is
// not committed (or fails) leaves the old file untouched and no temporary
// file behind.
class FileReplacement {
 public:
  FileReplacement(const std::string& path, ReplaceWay way);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // False once any step has failed; error() is its errno.
  bool ok() const { return error_ == 0; }
  int error() const { return error_; }
  bool Write(std::string_view bytes);
  bool Commit();

 private:
  void Abandon();

  std::string target_;
  std::string temporary_;
  ReplaceWay way_;
  int fd_ = -1;
  int error_ = 0;
};

// Writes `bytes` to `path`, which must not exist yet, with the mode new files
// of the process get, flushed to disk (see SetNewFileFlush); nothing is
// renamed. False, with `*error` set as above and nothing at `path`, when any
// step fails.
bool WriteNewFile(const std::string& path, std::string_view bytes, int* error = nullptr);

// Who flushes the files WriteNewFile writes: each call its own file (the
// default), or the caller, later, a whole group at once (FileSystemSync),
// as a conversion worker's driver does with the temporary results of many
// small files. Applies to the whole process.
enum class NewFileFlush : uint8_t { kEachFile, kByCaller };
void SetNewFileFlush(NewFileFlush flush);

// Flushes one file to disk; false with `*error` set when that fails.
bool SyncFile(const std::string& path, int* error = nullptr);

// Flushes the folder holding `path`, so that a rename into it survives a
// crash of the machine. Failures are not reported: nothing could mend them.
void SyncFolderOfFile(const std::string& path);

}  // namespace pictavo
