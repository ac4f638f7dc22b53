/*
 * Tests the path lookups and reads on real files made in a ScratchDir. FileSize, FileExists,
 * IsFolder and PathExists must tell regular files, folders and missing paths apart. StatPath and
 * ListFolder must explain in words why they found nothing. ReadRegularFile must return bytes only
 * for regular files, and must refuse a FIFO or folder instead of blocking.
 */
#include "platform/files.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/run_pictavo.h"

namespace pictavo {
namespace {

TEST(FilesTest, TellsFilesFoldersAndMissingPathsApart) {
  ScratchDir scratch;
  const std::string file = scratch.WriteFile("a.psd", "12345");
  const std::string empty = scratch.WriteFile("empty.psd", "");
  const std::string folder = scratch.MakeFolder("sub");

  EXPECT_EQ(FileSize(file), 5);
  EXPECT_EQ(FileSize(empty), 0);
  // A folder has no file size, so the optional is empty.
  EXPECT_FALSE(FileSize(folder).has_value());
  EXPECT_FALSE(FileSize(scratch.Path("missing.psd")).has_value());
  EXPECT_FALSE(FileSize("").has_value());

  EXPECT_TRUE(FileExists(file));
  // FileExists holds only for regular files, while PathExists below also accepts the folder.
  EXPECT_FALSE(FileExists(folder));
  EXPECT_FALSE(FileExists(scratch.Path("missing.psd")));

  EXPECT_TRUE(IsFolder(folder));  // with its trailing "/"
  EXPECT_TRUE(IsFolder(scratch.Path("sub")));
  EXPECT_FALSE(IsFolder(file));
  EXPECT_FALSE(IsFolder(scratch.Path("missing/")));

  EXPECT_TRUE(PathExists(file));
  EXPECT_TRUE(PathExists(folder));
  EXPECT_FALSE(PathExists(scratch.Path("missing.psd")));
}

TEST(FilesTest, AFileNameWithATrailingSlashIsNotAFile) {
  ScratchDir scratch;
  const std::string file = scratch.WriteFile("a.psd", "x");
  // A slash after a regular file's name cannot resolve, so neither lookup accepts it.
  EXPECT_FALSE(FileSize(file + "/").has_value());
  EXPECT_FALSE(IsFolder(file + "/"));
}

TEST(FilesTest, LookupsSayInPlainWordsWhyTheyFoundNothing) {
  ScratchDir scratch;
  const std::string file = scratch.WriteFile("a.psd", "x");
  // A path of `bytes` bytes below the scratch folder, of short folder names.
  auto path_of = [&](size_t bytes) {
    // Worked example: for a 20-byte scratch path and bytes = 25, "d/" is added twice (22, then 24;
    // 26 would pass 25), and one 'f' brings it to exactly 25 bytes.
    std::string path = scratch.path();
    while (path.size() + 2 <= bytes) path += "d/";
    return path + std::string(bytes - path.size(), 'f');
  };
  struct Case {
    std::string path;
    std::string stat_failure;
    std::string list_failure;
  };
  // Each case gives StatPath's expected failure text, empty when it succeeds, and ListFolder's
  // text; ListFolder fails in every case, since none of the paths is a folder.
  const Case cases[] = {
      {scratch.Path("missing"), "the file does not exist",
       "the folder cannot be read: No such file or directory"},
      {file + "/x", "the file does not exist", "the folder cannot be read: Not a directory"},
      {file, "", "the folder cannot be read: Not a directory"},
      // The system takes 4095 bytes and a final NUL.
      {path_of(4095), "the file does not exist",
       "the folder cannot be read: No such file or directory"},
      {path_of(4096), "the path is 4096 bytes or longer", "the path is 4096 bytes or longer"},
  };
  for (const Case& c : cases) {
    // The long paths run to thousands of bytes, so the trace shows the first 80 and the length.
    SCOPED_TRACE(c.path.substr(0, 80) + "... (" + std::to_string(c.path.size()) + " bytes)");
    std::string failure;
    // StatPath yields a value exactly when no failure text is expected.
    EXPECT_EQ(StatPath(c.path, failure).has_value(), c.stat_failure.empty());
    EXPECT_EQ(failure, c.stat_failure);
    failure.clear();
    EXPECT_FALSE(ListFolder(c.path, failure).has_value());
    EXPECT_EQ(failure, c.list_failure);
  }
}

TEST(FilesTest, ReadsOnlyRegularFilesAndNeverWaits) {
  ScratchDir scratch;
  const std::string fifo = scratch.Path("pipe.txt");
  // Opening a FIFO that has no writer for reading would block, so this case proves that
  // ReadRegularFile refuses before waiting.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path;
    std::optional<std::string> bytes;
    std::string failure;
  };
  const Case cases[] = {
      {scratch.WriteFile("list.txt", std::string("a\0b", 3)), std::string("a\0b", 3), ""},
      {scratch.WriteFile("empty.txt", ""), std::string(), ""},
      {fifo, std::nullopt, "it is not a regular file"},  // no writer ever comes
      {scratch.MakeFolder("folder"), std::nullopt, "it is not a regular file"},
      {scratch.Path("missing.txt"), std::nullopt, "No such file or directory"},
  };
  for (const Case& c : cases) {
    std::string failure;
    EXPECT_EQ(ReadRegularFile(c.path, failure), c.bytes) << c.path;
    // A missing file reports the system's error text, while the FIFO and the folder get the
    // module's own wording.
    EXPECT_EQ(failure, c.failure) << c.path;
  }
}

}  // namespace
}  // namespace pictavo
