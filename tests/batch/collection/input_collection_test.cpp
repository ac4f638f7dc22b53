/*
 * Tests how the input list is built. AddInputFile is the gate for single files: it takes only
 * non-empty plain files with the supported extension and skips a file already listed under any
 * name. RelativeSubfolder turns a file's folder into a path below the input folder.
 * ImportFolderTask and ImportListTask are run on context.job through StartTask, and their results
 * are read back as the progress count, the entries and the skipped list with reasons. Each folder
 * walk follows links but visits each folder and file once. The last tests cover removing entries
 * and pausing or stopping an import through PauseTask and job.running.
 */
#include "batch/collection/input_collection.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/run_pictavo.h"

namespace pictavo {
namespace {

class InputCollectionTest : public ::testing::Test {
 protected:
  // "psd" is the only supported extension, so every other extension in these tests is refused.
  InputCollectionTest() { context.formats.SupportedExtensions = {"psd"}; }

  std::vector<std::string> Paths() const {
    std::vector<std::string> paths;
    for (const auto& entry : context.inputs) paths.push_back(entry.path);
    return paths;
  }

  // Returns the count that ReadProgress reports after StartTask has run the folder import on the
  // fixture's job.
  int RunFolderImport(const std::string& folder) {
    context.run.InputPath = folder;
    StartTask(context.job, [this] { ImportFolderTask(context); });
    return ReadProgress(context.job).count;
  }

  int RunListImport(const std::string& list) {
    context.run.InputPath.clear();
    context.run.CurrentInput = list;
    StartTask(context.job, [this] { ImportListTask(context); });
    return ReadProgress(context.job).count;
  }

  ScratchDir scratch;
  Context context;
};

TEST_F(InputCollectionTest, SamePathIsAddedOnce) {
  std::string path = scratch.WriteFile("a.psd", "not empty");
  EXPECT_TRUE(AddInputFile(context, path));
  // The second add of the same path reports false and leaves the list unchanged.
  EXPECT_FALSE(AddInputFile(context, path));
  EXPECT_EQ(context.inputs.size(), 1u);
}

TEST_F(InputCollectionTest, PathsDifferingOnlyInCaseAreDistinct) {
  // Path comparison keeps case, so A.psd and a.psd become two entries.
  EXPECT_TRUE(AddInputFile(context, scratch.WriteFile("A.psd", "not empty")));
  EXPECT_TRUE(AddInputFile(context, scratch.WriteFile("a.psd", "not empty")));
  EXPECT_EQ(context.inputs.size(), 2u);
}

TEST_F(InputCollectionTest, GateAcceptsOnlyNonEmptyPlainFilesWithTheSupportedExtension) {
  struct Case {
    const char* name;
    const char* bytes;
    bool accepted;
  };
  // The extension match ignores case, and only the last extension counts: backup.psd.bak is
  // refused while dotted.name.psd is accepted. A zero-byte .psd is refused even though its name
  // fits.
  const Case cases[] = {
      {"upper.PSD", "x", true},       {"mixed.PsD", "x", true}, {"backup.psd.bak", "x", false},
      {"noextension", "x", false},    {"empty.psd", "", false}, {"photo.jpg", "x", false},
      {"dotted.name.psd", "x", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AddInputFile(context, scratch.WriteFile(c.name, c.bytes)), c.accepted) << c.name;
  }
}

TEST_F(InputCollectionTest, GateRefusesFoldersAndPipesNamedLikeDocuments) {
  std::string folder = scratch.MakeFolder("folder.psd");
  // Drops the trailing separator from MakeFolder's result, so the folder's path ends in ".psd"
  // like a document name.
  folder.pop_back();
  std::string pipe = scratch.path() + "pipe.psd";
  // A named pipe with read and write access for the owner only. Its .psd name passes the extension
  // check, so refusing it depends on the plain-file check.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_FALSE(AddInputFile(context, folder));
  EXPECT_FALSE(AddInputFile(context, pipe));
  EXPECT_TRUE(context.inputs.empty());
}

TEST(RelativeSubfolderTest, CutsTheBaseFromTheFilesFolder) {
  struct Case {
    const char* path;
    const char* base;
    const char* expected;
  };
  // The base must be a leading prefix of the path. A path outside it, an empty base or an empty
  // path all give "", and so does "/in/" appearing in the middle of "/data/in/". A non-empty
  // result ends in a separator.
  const Case cases[] = {
      {"/in/a/b/x.psd", "/in/", "a/b/"},
      {"/in/x.psd", "/in/", ""},
      {"/in/x.psd", "", ""},
      {"", "/in/", ""},
      {"/other/x.psd", "/in/", ""},
      // The base's name again further down is a sub-folder of its own.
      {"/photos/2020/photos/x.psd", "/photos/", "2020/photos/"},
      {"/data/in/x.psd", "/in/", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RelativeSubfolder(c.path, c.base), c.expected) << c.path << " below " << c.base;
  }
}

TEST_F(InputCollectionTest, FolderImportWalksSubfoldersInNameOrderAndRecordsTheirPaths) {
  scratch.WriteFile("in/b.psd", "not empty");
  scratch.WriteFile("in/a.psd", "not empty");
  scratch.WriteFile("in/x/y/p.psd", "not empty");
  scratch.WriteFile("in/x/notes.txt", "not empty");
  scratch.WriteFile("in/x/empty.psd", "");
  scratch.MakeFolder("in/z");
  const std::string in = scratch.path() + "in/";

  // Three files are collected: a.psd, b.psd and x/y/p.psd. notes.txt has the wrong extension,
  // empty.psd has no bytes, and the empty folder z adds nothing.
  EXPECT_EQ(RunFolderImport(in), 3);
  // b.psd was written before a.psd, yet a.psd comes first, because the walk goes in name order.
  EXPECT_EQ(Paths(), (std::vector<std::string>{in + "a.psd", in + "b.psd", in + "x/y/p.psd"}));
  EXPECT_EQ(context.inputs[0].subfolder, "");
  // The subfolder is taken relative to the input folder, so a file at the top has "".
  EXPECT_EQ(context.inputs[2].subfolder, "x/y/");
  // Four top-level entries: a.psd, b.psd, x, z.
  EXPECT_EQ(ReadProgress(context.job).currentNumber, 4);
}

TEST_F(InputCollectionTest, FolderImportOfAMissingFolderAddsNothing) {
  EXPECT_EQ(RunFolderImport(scratch.path() + "missing/"), 0);
  EXPECT_TRUE(context.inputs.empty());
}

TEST_F(InputCollectionTest, LinkBackToAnEnclosingFolderIsNotFollowedAgain) {
  scratch.WriteFile("in/a.psd", "not empty");
  scratch.WriteFile("in/sub/b.psd", "not empty");
  const std::string in = scratch.path() + "in/";
  // sub/up leads back to the input folder itself, and sub/self leads to the folder that holds it.
  std::filesystem::create_directory_symlink(in, in + "sub/up");
  std::filesystem::create_directory_symlink(in + "sub", in + "sub/self");

  EXPECT_EQ(RunFolderImport(in), 2);
  // From the top both links lead to folders already being walked, so nothing is reported.
  EXPECT_TRUE(context.inputs.Skipped().empty());
  // Walked from below, the link up leaves the tree for a folder holding it:
  // not followed, and said so.
  EXPECT_EQ(AddFolderTree(context, in + "sub/"), 0);
  ASSERT_EQ(context.inputs.Skipped().size(), 1u);
  // The skipped folder's path is recorded with a trailing separator.
  EXPECT_EQ(context.inputs.Skipped()[0].path, in + "sub/up/");
  EXPECT_EQ(context.inputs.Skipped()[0].reason,
            "the link leads to a folder that holds the input folder");
}

TEST_F(InputCollectionTest, FolderReachedByTwoPathsIsWalkedOnceByTheFirst) {
  scratch.WriteFile("in/real/c.psd", "not empty");
  const std::string in = scratch.path() + "in/";
  std::filesystem::create_directory_symlink(in + "real", in + "alias");

  // "alias" sorts before "real", so the file is first reached through the link. The real folder is
  // then not walked again, and the second path is not reported as a skip.
  EXPECT_EQ(RunFolderImport(in), 1);
  EXPECT_EQ(Paths(), (std::vector<std::string>{in + "alias/c.psd"}));
  EXPECT_EQ(context.inputs[0].subfolder, "alias/");
  EXPECT_TRUE(context.inputs.Skipped().empty());
}

TEST_F(InputCollectionTest, OneFileUnderSeveralNamesIsCollectedOnceUnderTheFirst) {
  const std::string a = scratch.WriteFile("in/a.psd", "not empty");
  std::filesystem::create_hard_link(a, scratch.path() + "in/hard.psd");
  std::filesystem::create_symlink(a, scratch.path() + "in/soft.psd");
  const std::string in = scratch.path() + "in/";

  // The hard link and the symbolic link are the same file as a.psd, which is reached first in name
  // order, so a single entry is collected.
  EXPECT_EQ(RunFolderImport(in), 1);
  EXPECT_EQ(Paths(), (std::vector<std::string>{in + "a.psd"}));
  // Extra separators, a "." segment and a link still lead to a file that is already listed, so the
  // add is refused.
  EXPECT_FALSE(AddInputFile(context, scratch.path() + "in//./soft.psd"));
}

TEST_F(InputCollectionTest, ListImportSkipsBlankAndMissingLinesAndWalksFolders) {
  const std::string one = scratch.WriteFile("one.psd", "not empty");
  const std::string two = scratch.WriteFile("two.psd", "not empty");
  scratch.WriteFile("tree/c.psd", "not empty");
  scratch.WriteFile("tree/deep/d.psd", "not empty");
  const std::string tree = scratch.path() + "tree";
  const std::string list =
      scratch.WriteFile("list.txt", "\r\n" + one + "\r\n   \r\n" + scratch.path() +
                                        "missing.psd\n  " + two + "  \n\t\n" + tree + "\n" + one);

  // Four entries: one, two, and the two files found under the folder. The repeated one.psd is not
  // added again.
  EXPECT_EQ(RunListImport(list), 4);
  EXPECT_EQ(Paths(), (std::vector<std::string>{one, two, tree + "/c.psd", tree + "/deep/d.psd"}));
  // Entries from a list get an empty subfolder, even when they were found by walking a listed
  // folder.
  for (const auto& entry : context.inputs) EXPECT_EQ(entry.subfolder, "") << entry.path;
  // one, two, the folder and one again: blank and missing lines are not visited.
  EXPECT_EQ(ReadProgress(context.job).currentNumber, 4);
  ASSERT_EQ(context.inputs.Skipped().size(), 1u);
  EXPECT_EQ(context.inputs.Skipped()[0].path, scratch.path() + "missing.psd");
  EXPECT_EQ(context.inputs.Skipped()[0].reason, "the file does not exist");
}

TEST_F(InputCollectionTest, ListLinesHoldingANulAreNamedByTheirNumber) {
  const std::string one = scratch.WriteFile("one.psd", "not empty");
  // Cut at its NUL, the second line would name one.psd.
  const std::string list =
      scratch.WriteFile("list.txt", "\n" + one + std::string("\0.bak", 5) + "\n" + one + "\n");

  EXPECT_EQ(RunListImport(list), 1);
  ASSERT_EQ(context.inputs.Skipped().size(), 1u);
  // The skip names the list file itself, because the refused line cannot be shown as a path.
  EXPECT_EQ(context.inputs.Skipped()[0].path, list);
  EXPECT_EQ(context.inputs.Skipped()[0].reason, "line 2 holds a NUL byte, which no path can hold");
}

// UTF-16 bytes of `units` with a leading byte-order mark.
std::string Utf16File(const std::u16string& units, bool big_endian) {
  std::string bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t unit : units) {
    // Splits each 16-bit unit into its high and low byte. Little-endian order writes the low byte
    // first, so é (00E9) becomes E9 00.
    char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    bytes += big_endian ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

TEST_F(InputCollectionTest, ListImportReadsUtf16ListsInBothByteOrders) {
  const std::string path = scratch.WriteFile("caf\xC3\xA9.psd", "not empty");  // café.psd
  // The scratch folder's path is ASCII, so widening it byte by byte is exact.
  std::u16string units(scratch.path().begin(), scratch.path().end());
  units += u"caf\u00E9.psd\r\n";
  // Each byte order gets a fresh context, so the entry from the first pass cannot turn the second
  // pass into a refused duplicate.
  for (bool big_endian : {false, true}) {
    Context fresh;
    fresh.formats.SupportedExtensions = {"psd"};
    fresh.run.CurrentInput = scratch.WriteFile("list.lst", Utf16File(units, big_endian));
    StartTask(fresh.job, [&] { ImportListTask(fresh); });
    EXPECT_EQ(ReadProgress(fresh.job).count, 1) << (big_endian ? "big endian" : "little endian");
    ASSERT_EQ(fresh.inputs.size(), 1u);
    // The decoded path must match the UTF-8 name under which the file was written.
    EXPECT_EQ(fresh.inputs[0].path, path);
  }
}

TEST_F(InputCollectionTest, ListWithAUtf8MarkFindsItsFirstLine) {
  const std::string path = scratch.WriteFile("first.psd", "not empty");
  // If the UTF-8 mark were not dropped, its bytes would start the first path and that file would
  // not be found.
  EXPECT_EQ(RunListImport(scratch.WriteFile("list.txt", "\xEF\xBB\xBF" + path + "\n")), 1);
}

TEST_F(InputCollectionTest, UnreadableListAddsNothingAndSaysWhy) {
  const std::string pipe = scratch.path() + "pipe.txt";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  struct Case {
    std::string list;
    std::string reason;
  };
  const Case cases[] = {
      {scratch.path() + "missing.txt", "the list file cannot be read: No such file or directory"},
      // Opened without waiting for a writer.
      {pipe, "the list file cannot be read: it is not a regular file"},
  };
  for (const Case& c : cases) {
    // A fresh context per case keeps skips from one case out of the next case's count.
    Context fresh;
    fresh.formats.SupportedExtensions = {"psd"};
    fresh.run.CurrentInput = c.list;
    StartTask(fresh.job, [&] { ImportListTask(fresh); });
    EXPECT_EQ(ReadProgress(fresh.job).count, 0) << c.list;
    ASSERT_EQ(fresh.inputs.Skipped().size(), 1u) << c.list;
    EXPECT_EQ(fresh.inputs.Skipped()[0].path, c.list);
    EXPECT_EQ(fresh.inputs.Skipped()[0].reason, c.reason);
  }
}

}  // namespace
}  // namespace pictavo

namespace pictavo {
namespace {

TEST_F(InputCollectionTest, RemovedEntriesLeaveTheOthersInOrderAndMayBeAddedAgain) {
  std::vector<std::string> files;
  for (const char* name : {"a.psd", "b.psd", "c.psd", "d.psd"}) {
    files.push_back(scratch.WriteFile(name, "not empty"));
    ASSERT_TRUE(AddInputFile(context, files.back()));
  }
  // Removing a path that was never listed changes nothing, and the remaining entries keep their
  // order.
  context.inputs.Remove({files[1], files[3], scratch.path() + "never-listed.psd"});
  EXPECT_EQ(Paths(), (std::vector<std::string>{files[0], files[2]}));
  EXPECT_TRUE(context.inputs.Contains(files[2]));
  EXPECT_FALSE(context.inputs.Contains(files[1]));
  // The file itself is free again, under its own name or another one.
  const std::string link = scratch.path() + "link-to-b.psd";
  // A hard link to b.psd is a second name for the same file. It is accepted now that b.psd was
  // removed.
  ASSERT_EQ(::link(files[1].c_str(), link.c_str()), 0);
  EXPECT_TRUE(AddInputFile(context, link));
  // b.psd is now refused, because the same file is already listed under the link's name.
  EXPECT_FALSE(AddInputFile(context, files[1]));
  EXPECT_TRUE(AddInputFile(context, files[3]));
  EXPECT_EQ(Paths(), (std::vector<std::string>{files[0], files[2], link, files[3]}));
}

TEST_F(InputCollectionTest, PausedImportTakesNoEntryUntilReleased) {
  for (const char* name : {"one/a.psd", "two/b.psd", "three/c.psd"}) {
    scratch.WriteFile(name, "not empty");
  }
  context.run.InputPath = scratch.path();
  // Held from the start, so that the test knows where the task waits.
  ConversionJob& job = context.job;
  // The task is started on a bare std::thread rather than through StartTask, so the job is marked
  // running and not finished by hand.
  job.running = true;
  job.finished = false;
  // The pause is set before the thread starts, so the task is held before it takes its first
  // entry.
  PauseTask(job, true);
  std::thread task([this] { ImportFolderTask(context); });
  // Gives the task time to reach its wait. The checks below hold job.lock, since the task thread
  // writes the job's progress fields.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  {
    std::lock_guard<std::mutex> guard(job.lock);
    EXPECT_EQ(job.currentNumber, 0);
    EXPECT_TRUE(context.inputs.empty());
  }
  PauseTask(job, false);
  task.join();
  EXPECT_EQ(ReadProgress(job).count, 3);
}

TEST_F(InputCollectionTest, StopAskedWhilePausedEndsTheImportWithoutAnotherEntry) {
  scratch.WriteFile("one/a.psd", "not empty");
  context.run.InputPath = scratch.path();
  ConversionJob& job = context.job;
  job.running = true;
  PauseTask(job, true);
  std::thread task([this] { ImportFolderTask(context); });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // running is cleared before the pause is lifted, so the task sees the stop as it wakes and
  // returns without adding a.psd.
  job.running = false;
  PauseTask(job, false);
  task.join();
  EXPECT_EQ(ReadProgress(job).count, 0);
  EXPECT_TRUE(context.inputs.empty());
}

}  // namespace
}  // namespace pictavo
