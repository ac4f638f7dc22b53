/*
 * Tests ReplaceFile, WriteNewFile, FileReplacement and SyncFile, each test in a fresh folder under
 * the system temporary folder. The default way writes a link's target. ReplaceWay::kNewFile puts a
 * plain file of the umask's mode in place of the path. ReplaceWay::kUpdate gives a file it creates
 * mode 0600. Contents appear whole or not at all, and a failure reports its errno and leaves no
 * temporary behind.
 */
#include "platform/replace_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace pictavo {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps embedded NUL bytes; a file that cannot be opened reads as an empty string.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ReplaceFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep runs and tests apart, and remove_all first clears whatever
    // an earlier crashed run left.
    folder_ = fs::temp_directory_path() /
              ("pictavo-replace-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  size_t Entries() const {
    // Counts the entries in the folder; the tests use this to see that no temporary was left
    // behind.
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder_), {}));
  }
  fs::path folder_;
};

mode_t ModeOf(const fs::path& path) {
  struct stat info {};
  // lstat describes a link itself, so a path still being a link would show 0777, not the
  // replacement's mode.
  EXPECT_EQ(::lstat(path.c_str(), &info), 0);
  return info.st_mode & 07777;
}

TEST_F(ReplaceFileTest, CreatesAndReplacesKeepingPermissions) {
  const fs::path path = folder_ / "a.ini";
  ASSERT_TRUE(ReplaceFile(path.string(), "first"));
  EXPECT_EQ(ReadBytes(path), "first");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  // Fifteen bytes with a NUL inside check that the length, not a terminator, bounds the write.
  ASSERT_TRUE(ReplaceFile(path.string(), std::string("second\0with nul", 15)));
  EXPECT_EQ(ReadBytes(path), std::string("second\0with nul", 15));
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  // Only a.ini remains, so no temporary survived.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), {}), 1);
}

TEST_F(ReplaceFileTest, ALinkStaysALinkToTheNewContents) {
  fs::create_directories(folder_ / "real");
  const fs::path target = folder_ / "real" / "config.ini";
  std::ofstream(target) << "old";
  const fs::path link = folder_ / "config.ini";
  fs::create_symlink(target, link);
  ASSERT_TRUE(ReplaceFile(link.string(), "new"));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadBytes(target), "new");
}

TEST_F(ReplaceFileTest, TheNewFileWayPutsAFileOfTheUsualModeInPlaceOfALink) {
  const fs::path target = folder_ / "kept.jpg";
  std::ofstream(target) << "old";
  const fs::path link = folder_ / "out.jpg";
  fs::create_symlink(target, link);
  // A new file created with 0666 under umask 027 ends up 0640, the mode checked below.
  const mode_t previous = ::umask(027);
  const bool replaced = ReplaceFile(link.string(), "new", ReplaceWay::kNewFile);
  ::umask(previous);
  ASSERT_TRUE(replaced);
  EXPECT_FALSE(fs::is_symlink(link));
  EXPECT_EQ(ReadBytes(link), "new");
  EXPECT_EQ(ReadBytes(target), "old");
  EXPECT_EQ(ModeOf(link), 0640u);
  // The new file at out.jpg and the untouched target.
  EXPECT_EQ(Entries(), 2u);
}

TEST_F(ReplaceFileTest, ANewFileOfTheUpdateWayIsPrivate) {
  const fs::path path = folder_ / "config.ini";
  ASSERT_TRUE(ReplaceFile(path.string(), "x", ReplaceWay::kUpdate));
  EXPECT_EQ(ModeOf(path), 0600u);
}

TEST_F(ReplaceFileTest, ANameOfAnyLengthHasRoomForItsTemporary) {
  for (ReplaceWay way : {ReplaceWay::kUpdate, ReplaceWay::kNewFile}) {
    // Each name is 255 bytes, the longest a common Linux file system allows, so a temporary beside
    // it cannot be the name plus a suffix; the replacement must still succeed.
    const fs::path path = folder_ / std::string(255, way == ReplaceWay::kUpdate ? 'u' : 'n');
    EXPECT_TRUE(ReplaceFile(path.string(), "bytes", way));
    EXPECT_EQ(ReadBytes(path), "bytes");
  }
  EXPECT_EQ(Entries(), 2u);
}

TEST_F(ReplaceFileTest, AFailureGivesItsErrorAndLeavesNothingBehind) {
  fs::create_directories(folder_ / "sub");
  struct Case {
    fs::path path;
    int error;
  };
  // A missing parent folder, a folder in the way and an empty path, each with the errno it must
  // report.
  const Case cases[] = {
      {folder_ / "gone" / "a.jpg", ENOENT},
      {folder_ / "sub", EISDIR},
      {fs::path(), ENOENT},
  };
  for (ReplaceWay way : {ReplaceWay::kUpdate, ReplaceWay::kNewFile}) {
    for (const Case& c : cases) {
      int error = 0;
      EXPECT_FALSE(ReplaceFile(c.path.string(), "bytes", way, &error)) << c.path;
      EXPECT_EQ(error, c.error) << c.path;
      // Only sub stays in folder_ and sub stays empty, so no temporary was left in either place.
      EXPECT_EQ(Entries(), 1u) << c.path;
      EXPECT_TRUE(fs::is_empty(folder_ / "sub")) << c.path;
    }
  }
}

TEST_F(ReplaceFileTest, WriteNewFileNeverReplacesAFile) {
  const fs::path path = folder_ / "result.part";
  std::ofstream(path) << "first";
  int error = 0;
  EXPECT_FALSE(WriteNewFile(path.string(), "second", &error));
  EXPECT_EQ(error, EEXIST);
  EXPECT_EQ(ReadBytes(path), "first");

  const fs::path fresh = folder_ / "fresh.part";
  const mode_t previous = ::umask(022);
  const bool written = WriteNewFile(fresh.string(), std::string("a\0b", 3));
  ::umask(previous);
  ASSERT_TRUE(written);
  EXPECT_EQ(ReadBytes(fresh), std::string("a\0b", 3));
  // umask 022 turns the usual 0666 into 0644.
  EXPECT_EQ(ModeOf(fresh), 0644u);
}

// Contents written a piece at a time: nothing is at the path until the
// commit, which replaces the old file whole; a replacement dropped without a
// commit, or that fails, leaves the old file and no temporary behind.
TEST_F(ReplaceFileTest, AReplacementWrittenInPiecesAppearsWholeOnlyWhenCommitted) {
  const fs::path path = folder_ / "out.jpg";
  std::ofstream(path) << "old";
  {
    FileReplacement replacement(path.string(), ReplaceWay::kNewFile);
    ASSERT_TRUE(replacement.ok());
    EXPECT_TRUE(replacement.Write("new "));
    EXPECT_TRUE(replacement.Write(std::string("pieces\0", 7)));
    // Before Commit, the path still holds the old bytes; the pieces sit in a temporary beside it.
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_EQ(Entries(), 2u);  // the temporary beside it
    ASSERT_TRUE(replacement.Commit());
  }
  EXPECT_EQ(ReadBytes(path), std::string("new pieces\0", 11));
  EXPECT_EQ(Entries(), 1u);

  {
    // Destroyed without Commit, the replacement removes its temporary and keeps the old file.
    FileReplacement dropped(path.string(), ReplaceWay::kNewFile);
    EXPECT_TRUE(dropped.Write("never seen"));
  }
  EXPECT_EQ(ReadBytes(path), std::string("new pieces\0", 11));
  EXPECT_EQ(Entries(), 1u);

  // Opening fails at construction; ok() and error() report it, and Write and Commit then fail
  // without creating anything.
  FileReplacement nowhere((folder_ / "gone" / "a.jpg").string(), ReplaceWay::kNewFile);
  EXPECT_FALSE(nowhere.ok());
  EXPECT_EQ(nowhere.error(), ENOENT);
  EXPECT_FALSE(nowhere.Write("bytes"));
  EXPECT_FALSE(nowhere.Commit());
  EXPECT_EQ(Entries(), 1u);

  fs::create_directories(folder_ / "sub");
  FileReplacement onto_folder((folder_ / "sub").string(), ReplaceWay::kNewFile);
  // The temporary takes the bytes; the folder in the way is only found at Commit, which reports
  // EISDIR.
  EXPECT_TRUE(onto_folder.Write("bytes"));
  EXPECT_FALSE(onto_folder.Commit());
  EXPECT_EQ(onto_folder.error(), EISDIR);
  EXPECT_EQ(Entries(), 2u);  // the old file and the folder
}

// A worker leaves the flush to its driver; the file is written all the same,
// with the process's mode, and never replaces one.
TEST_F(ReplaceFileTest, WriteNewFileLeavingTheFlushToTheCallerWritesTheSameFile) {
  // kByCaller skips the flush of each written file; SyncFile below flushes a named file
  // afterwards.
  SetNewFileFlush(NewFileFlush::kByCaller);
  const fs::path fresh = folder_ / "deferred.part";
  const mode_t previous = ::umask(027);
  const bool written = WriteNewFile(fresh.string(), "contents");
  ::umask(previous);
  int error = 0;
  const bool again = WriteNewFile(fresh.string(), "other", &error);
  // The flush mode is process-wide, so it is set back before any ASSERT can end the test early.
  SetNewFileFlush(NewFileFlush::kEachFile);
  ASSERT_TRUE(written);
  EXPECT_FALSE(again);
  EXPECT_EQ(error, EEXIST);
  EXPECT_EQ(ReadBytes(fresh), "contents");
  EXPECT_EQ(ModeOf(fresh), 0640u);
  EXPECT_TRUE(SyncFile(fresh.string()));
  EXPECT_FALSE(SyncFile((folder_ / "missing").string(), &error));
  EXPECT_EQ(error, ENOENT);
}

}  // namespace
}  // namespace pictavo
