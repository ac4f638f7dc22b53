#pragma once

#include <sys/types.h>

#include <map>
#include <string>

namespace pictavo {

// Makes a group of new files durable with one flush (syncfs) per file system
// instead of one per file. A file system is watched from the first time a
// folder on it is named, before the files are written: a write to it that
// fails after that (a full disk, an I/O error) then shows in the flush.
class FileSystemSync {
 public:
  FileSystemSync() = default;
  ~FileSystemSync();
  FileSystemSync(const FileSystemSync&) = delete;
  FileSystemSync& operator=(const FileSystemSync&) = delete;

  // Watches the file system holding `folder`; false when the folder cannot
  // be opened (its files are then flushed one by one by the caller).
  bool Watch(const std::string& folder);

  // Flushes every watched file system. False, with `*error` set to the first
  // errno, when a flush fails or a write to a watched file system has failed
  // since it was first watched; the caller then flushes the group's files
  // one by one to learn which of them failed.
  bool SyncAll(int* error = nullptr);

 private:
  std::map<dev_t, int> folders_;  // one open folder per file system
};

}  // namespace pictavo
