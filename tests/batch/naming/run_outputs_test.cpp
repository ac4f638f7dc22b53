/*
 * Tests NumberedName and RunOutputs, which decide where each result goes below the output folder.
 * A name already written in this run, even when reached through a folder link or a hard link, gets
 * the next free "-N" number; a file left from an earlier run is replaced under its own name. Place
 * returns an OutputPlace holding the path, any renamedFrom and a failure text, which refuses
 * inputs of the run, folders and paths leading outside the folder. Written must be called after a
 * file is written so that later placements count it as taken, and Commit joins placement with a
 * caller-supplied writer.
 */
#include "batch/naming/run_outputs.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch_folder.h"

namespace pictavo {
namespace {

namespace fs = std::filesystem;

TEST(NumberedNameTest, PutsTheNumberBeforeTheLastExtension) {
  const struct {
    const char* name;
    int number;
    const char* expected;
  } cases[] = {
      {"x.jpg", 2, "x-2.jpg"},
      {"x.jpg", 13, "x-13.jpg"},
      {"archive.old.jpg", 2, "archive.old-2.jpg"},
      {"README", 3, "README-3"},
      {".jpg", 2, ".jpg-2"},  // a hidden name has no extension
  };
  // A name whose only dot leads it has no extension, so the number goes at the end.
  for (const auto& c : cases) EXPECT_EQ(NumberedName(c.name, c.number), c.expected) << c.name;
}

class RunOutputsTest : public ::testing::Test {
 protected:
  // out can use scratch here because scratch is declared first and so is constructed before out.
  RunOutputsTest() : out(scratch.MakeFolder("out")) {}

  // Places `name` below the output folder and, when allowed, writes it.
  OutputPlace PlaceAndWrite(RunOutputs& outputs, const std::string& name) {
    OutputPlace place = outputs.Place(out, name);
    // An empty path means Place refused the name, so nothing is written or recorded.
    if (!place.path.empty()) {
      // Write takes a name relative to the scratch root, so that root's prefix is cut off.
      scratch.Write(place.path.substr(scratch.path().size()), "result");
      outputs.Written(place.path);
    }
    return place;
  }

  testing::ScratchFolder scratch;
  const std::string out;
  InputList inputs;
};

TEST_F(RunOutputsTest, ANameWrittenInThisRunIsNumberedEvenUnderAnotherName) {
  scratch.MakeFolder("out/sub");
  // inner is a second way into out/sub.
  fs::create_directory_symlink(out + "sub", out + "inner");
  RunOutputs outputs(inputs, out);

  EXPECT_EQ(PlaceAndWrite(outputs, "sub/x.jpg").path, out + "sub/x.jpg");
  // The same folder through a link: the file written is there already.
  const OutputPlace second = PlaceAndWrite(outputs, "inner/x.jpg");
  EXPECT_EQ(second.path, out + "inner/x-2.jpg");
  EXPECT_EQ(second.renamedFrom, out + "inner/x.jpg");
  // A hard link of a result is that result.
  ASSERT_EQ(link((out + "sub/x-2.jpg").c_str(), (out + "y.jpg").c_str()), 0);
  EXPECT_EQ(PlaceAndWrite(outputs, "y.jpg").path, out + "y-2.jpg");
  // x.jpg and x-2.jpg are both taken, so the next free number is 3.
  EXPECT_EQ(PlaceAndWrite(outputs, "sub/x.jpg").path, out + "sub/x-3.jpg");
}

TEST_F(RunOutputsTest, AFileOfAnEarlierRunIsReplacedUnderItsOwnName) {
  scratch.Write("out/x.jpg", "earlier");
  // Neither file was recorded through Written, so neither counts as taken: x.jpg is placed as
  // asked, with no renamedFrom.
  scratch.Write("out/x-2.jpg", "earlier");
  RunOutputs outputs(inputs, out);
  const OutputPlace place = outputs.Place(out, "x.jpg");
  EXPECT_EQ(place.path, out + "x.jpg");
  EXPECT_EQ(place.renamedFrom, "");
  EXPECT_EQ(place.failure, "");
}

TEST_F(RunOutputsTest, AHardLinkOfAnInputIsThatInput) {
  const std::string input = scratch.Write("in/a.psd");
  inputs.Add(input, "");
  // The output name is a hard link to the input, so writing it would overwrite the input's data.
  ASSERT_EQ(link(input.c_str(), (out + "a.jpg").c_str()), 0);
  RunOutputs outputs(inputs, out);
  EXPECT_EQ(outputs.Place(out, "a.jpg").failure,
            "the output would replace an input of this run: " + out + "a.jpg");
}

TEST_F(RunOutputsTest, AMissingFolderFailsAsTheWriteWould) {
  RunOutputs outputs(inputs, out);
  EXPECT_EQ(outputs.Place(out, "missing/x.jpg").failure,
            "cannot write the output file: No such file or directory");
  // A name ending in a separator names a folder, and Place refuses it.
  EXPECT_EQ(outputs.Place(out, "sub/").failure,
            "the output name names a folder, not a file: " + out + "sub/");
}

TEST_F(RunOutputsTest, CommitNumbersOnlyWhatWasWritten) {
  RunOutputs outputs(inputs, out);
  std::vector<std::string> attempts;
  bool fail = false;
  const OutputWriter write = [&](const std::string& path, std::string& failure) {
    attempts.push_back(path.substr(out.size()));
    if (fail) {
      failure = "disk full";
      return false;
    }
    scratch.Write(path.substr(scratch.path().size()), "result");
    return true;
  };
  const struct {
    const char* wanted;
    bool fails;
    const char* saved;  // "" when the commit fails
    const char* renamed_from;
  } steps[] = {
      {"x.jpg", false, "x.jpg", ""},
      {"x.jpg", false, "x-2.jpg", "x.jpg"},
      {"x-3.jpg", false, "x-3.jpg", ""},  // another file's own name
      {"x.jpg", true, "", ""},            // tries x-4, which stays free
      {"x.jpg", false, "x-4.jpg", "x.jpg"},
      {"x.jpg", false, "x-5.jpg", "x.jpg"},
      {"../x.jpg", false, "", ""},  // never reaches the writer
  };
  for (const auto& step : steps) {
    FileJob file;
    file.outputPath = out + step.wanted;
    fail = step.fails;
    // Starts as "stale" to show that a commit without renaming sets renamed_from to "".
    std::string renamed_from = "stale";
    const bool ok = outputs.Commit(out, file, write, renamed_from);
    EXPECT_EQ(ok, *step.saved != '\0') << step.wanted;
    if (ok) {
      EXPECT_EQ(file.outputPath, out + step.saved);
      EXPECT_EQ(renamed_from, *step.renamed_from ? out + step.renamed_from : "") << step.saved;
    } else if (step.fails) {
      EXPECT_EQ(file.failure, "disk full");
    } else {
      EXPECT_EQ(file.failure,
                "the output would be written outside the output folder: " + out + step.wanted);
    }
  }
  // Six writer calls in all. x-4 appears twice, and "../x.jpg" is refused before the writer is
  // called.
  EXPECT_EQ(attempts, (std::vector<std::string>{"x.jpg", "x-2.jpg", "x-3.jpg", "x-4.jpg", "x-4.jpg",
                                                "x-5.jpg"}));
}

TEST_F(RunOutputsTest, ASubFolderThatLeadsOutIsRefused) {
  // A mirrored sub-folder that an earlier run (or anyone) made a link out.
  scratch.MakeFolder("outside");
  // out/x leads to a folder outside out, so a path through it is refused although its text lies
  // below out.
  fs::create_directory_symlink(scratch.path() + "outside", out + "x");
  RunOutputs outputs(inputs, out);
  EXPECT_EQ(outputs.Place(out + "x/", "a.jpg").failure,
            "the output would be written outside the output folder: " + out + "x/a.jpg");
  // The failure shows the path as given, without resolving "..".
  EXPECT_EQ(outputs.Place(out + "../", "a.jpg").failure,
            "the output would be written outside the output folder: " + out + "../a.jpg");
}

}  // namespace
}  // namespace pictavo
