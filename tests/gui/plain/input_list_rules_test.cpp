// The file list's rules and list files, without a display: Copy's text,
// Delete's next selection, line-feed counts, the export's bytes and file
// handling, and the paths a window-mode start is given.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "batch/context.h"
#include "gui/input_list/list_files.h"
#include "gui/input_list/list_rows.h"
#include "support/run_pictavo.h"

namespace pictavo::gui {
namespace {

const std::vector<std::string> kFiveRows = {"/in/1.psd", "/in/2.psd", "/in/3.psd", "/in/4.psd",
                                            "/in/5.psd"};

TEST(CopyTextTest, JoinsSelectedRowsWithCrLfAndNothingAfterTheLast) {
  EXPECT_EQ(CopyText(kFiveRows, {1, 4}), "/in/2.psd\r\n/in/5.psd");
  EXPECT_EQ(CopyText(kFiveRows, {2}), "/in/3.psd");
  EXPECT_EQ(CopyText(kFiveRows, {}), "");
  EXPECT_EQ(CopyText(kFiveRows, {7}), "");  // rows past the end are not there
}

TEST(SelectionAfterDeleteTest, SelectsTheRowWhereTheLastRemovedStoodOrTheNewLast) {
  struct Case {
    std::size_t before;
    std::vector<std::size_t> removed;
    std::optional<std::size_t> next;
  };
  const Case cases[] = {
      {5, {3, 4}, 2},                      // the last two of five: the new last row
      {5, {1, 3}, 2},                      // row 3 stood at 2 when it went; old row 4 is there now
      {5, {0}, 0},                         // the first: the new first row
      {5, {2}, 2},                         // a middle one: the row that followed it
      {5, {4}, 3},                         // the last: the one before it
      {5, {0, 1, 2, 3, 4}, std::nullopt},  // nothing left
      {5, {}, std::nullopt},               // nothing removed
      {3, {0, 2}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SelectionAfterDelete(c.before, c.removed), c.next)
        << c.before << " rows, " << c.removed.size() << " removed";
  }
}

TEST(RemoveRowsTest, KeepsTheOthersInOrderAndReturnsTheRemoved) {
  std::vector<std::string> rows = kFiveRows;
  EXPECT_EQ(RemoveRows(rows, {0, 2, 4}),
            (std::vector<std::string>{"/in/1.psd", "/in/3.psd", "/in/5.psd"}));
  EXPECT_EQ(rows, (std::vector<std::string>{"/in/2.psd", "/in/4.psd"}));
}

TEST(ListFileNamesTest, FolderPartsDefaultsAndExtensions) {
  EXPECT_EQ(FolderPart("/in/a.psd"), "/in/");
  EXPECT_EQ(FolderPart("a.psd"), "");
  EXPECT_EQ(DefaultListFile("/in/lists/old.lst"), "/in/lists/list.txt");
  EXPECT_EQ(DefaultListFile(""), "list.txt");
  EXPECT_EQ(WithListExtension("/out/out"), "/out/out.txt");
  EXPECT_EQ(WithListExtension("/out/out.lst"), "/out/out.lst");
  EXPECT_EQ(WithListExtension("/out.d/out"), "/out.d/out.txt");  // the folder's dot is not it
  EXPECT_EQ(WithListExtension("/out/.hidden"), "/out/.hidden.txt");
  EXPECT_EQ(WithFinalSlash("/in"), "/in/");
  EXPECT_EQ(WithFinalSlash("/in/"), "/in/");
}

TEST(CountLineFeedsTest, CountsFeedsAcrossBlocksNotLines) {
  ScratchDir scratch;
  EXPECT_EQ(CountLineFeeds(scratch.WriteFile("three-ended.txt", "/a\n/b\n/c\n")), 3);
  // The last line has no line feed: one less than its three lines.
  EXPECT_EQ(CountLineFeeds(scratch.WriteFile("three-open.txt", "/a\r\n/b\r\n/c")), 2);
  EXPECT_EQ(CountLineFeeds(scratch.WriteFile("empty.txt", "")), 0);
  // Feeds on both sides of the 65,536-byte block edge are all counted.
  std::string long_text(65535, 'x');
  long_text += "\n\n";
  long_text += std::string(70000, 'y') + "\n";
  EXPECT_EQ(CountLineFeeds(scratch.WriteFile("long.txt", long_text)), 3);
  EXPECT_EQ(CountLineFeeds(scratch.path() + "missing.txt"), std::nullopt);
}

TEST(CountFolderEntriesTest, CountsOnlyTheTopLevel) {
  ScratchDir scratch;
  scratch.WriteFile("in/a.psd", "x");
  scratch.WriteFile("in/sub/b.psd", "x");
  scratch.WriteFile("in/sub/c.psd", "x");
  EXPECT_EQ(CountFolderEntries(scratch.path() + "in/"), 2);
  EXPECT_EQ(CountFolderEntries(scratch.path() + "missing/"), 0);
}

class ExportTaskTest : public ::testing::Test {
 protected:
  int Export(const std::string& file, const std::vector<std::string>& rows) {
    context.run.CurrentInput = file;
    StartTask(context.job, [&] { ExportListTask(context, rows); });
    return ReadProgress(context.job).count;
  }
  ScratchDir scratch;
  Context context;
};

TEST_F(ExportTaskTest, WritesAByteOrderMarkAndEveryRowWithCrLf) {
  const std::vector<std::string> rows = {"/in/a.psd", "/in/b c/ü.psd"};
  const std::string folder = scratch.MakeFolder("lists");
  EXPECT_EQ(Export(folder + "out.txt", rows), 2);
  EXPECT_EQ(scratch.ReadFile("lists/out.txt"), "\xEF\xBB\xBF/in/a.psd\r\n/in/b c/ü.psd\r\n");
  // Nothing but the list is left in the folder.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"out.txt"}));
}

TEST_F(ExportTaskTest, StoppedExportLeavesTheOldListAsItWas) {
  const std::string file = scratch.WriteFile("list.txt", "old list\r\n");
  const std::vector<std::string> rows(1000, "/in/a.psd");
  context.run.CurrentInput = file;
  context.job.running = false;  // asked to stop before the first row
  ExportListTask(context, rows);
  EXPECT_EQ(ReadProgress(context.job).count, 0);
  EXPECT_EQ(scratch.ReadFile("list.txt"), "old list\r\n");
}

TEST_F(ExportTaskTest, ListThatCannotBeWrittenCountsNothing) {
  EXPECT_EQ(Export(scratch.path() + "no-such-folder/out.txt", {"/in/a.psd"}), 0);
}

TEST(WindowModePathsTest, TakesPlainParametersAsAbsolutePaths) {
  EXPECT_EQ(WindowModePaths({"a.psd", "/in/b.psd", "-o", "/out", "--jpg-quality=90", "sub/"},
                            "/home/me/"),
            (std::vector<std::string>{"/home/me/a.psd", "/in/b.psd", "/home/me/sub/"}));
  EXPECT_EQ(WindowModePaths({"-C", "jpg", "-d", "x.psd"}, "/w/"),
            (std::vector<std::string>{"/w/x.psd"}));
  EXPECT_TRUE(WindowModePaths({}, "/w/").empty());
}

}  // namespace
}  // namespace pictavo::gui
