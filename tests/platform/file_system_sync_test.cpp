/*
 * Checks FileSystemSync on real folders. Watch accepts existing folders, including a second one on
 * the same file system, and refuses a missing one. SyncAll succeeds with nothing watched, and when
 * flushing works it leaves the error out-parameter untouched.
 */
#include "platform/file_system_sync.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/scratch_folder.h"

namespace pictavo {
namespace {

TEST(FileSystemSync, WatchesFoldersThatExistAndFlushesTheirFileSystems) {
  testing::ScratchFolder scratch;
  const std::string folder = scratch.path() + "out/";
  std::filesystem::create_directories(folder);
  FileSystemSync sync;
  EXPECT_TRUE(sync.SyncAll()) << "nothing watched: nothing to fail";
  EXPECT_TRUE(sync.Watch(folder));
  EXPECT_TRUE(sync.Watch(scratch.path()));  // the same file system, watched once
  EXPECT_FALSE(sync.Watch(scratch.path() + "missing/"));
  std::ofstream(folder + "a.part") << "bytes";
  // Seeded with -1 so that an error SyncAll should not write stays visible.
  int error = -1;
  EXPECT_TRUE(sync.SyncAll(&error));
  EXPECT_EQ(error, -1) << "no error is reported for a flush that worked";
}

}  // namespace
}  // namespace pictavo
