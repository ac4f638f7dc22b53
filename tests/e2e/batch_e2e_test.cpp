// Batch runs through the real executable: inputs from folders, list files
// and single files, checked by decoding the JPEG results.

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "app/dispatcher.h"
#include "batch/batch_fixtures.h"
#include "platform/file_info.h"
#include "support/run_pictavo.h"

namespace pictavo {
namespace {

using testing::ExpectQuadrantJpeg;
using testing::WriteJpeg;
using testing::WriteQuadrantPsd;

// The lines a run prints after the banner.
std::vector<std::string> RunLines(const RunResult& result) {
  // Splits the run's standard output into lines.
  std::vector<std::string> lines = result.Lines();
  const std::vector<std::string> banner = BannerLines();
  // The banner is removed only when the output begins with every banner line. Output without the
  // full banner, such as a quiet run's, is returned unchanged.
  if (lines.size() >= banner.size() && std::equal(banner.begin(), banner.end(), lines.begin())) {
    // The cast is needed because iterator arithmetic takes a signed difference, while size() is
    // unsigned.
    lines.erase(lines.begin(), lines.begin() + static_cast<long>(banner.size()));
  }
  return lines;
}

// These are the six lines a run prints when it reaches the end of conversion. found is the number
// imported and converted is the number saved; Summary(3, 2) ends with "Files converted: 2 of 3".
std::vector<std::string> Summary(int found, int converted) {
  return {"Preparing...",
          "Importing...",
          "Import complete, new files added: " + std::to_string(found),
          "Converting...",
          "Conversion complete",
          "Files converted: " + std::to_string(converted) + " of " + std::to_string(found)};
}

class BatchEndToEnd : public ::testing::Test {
 protected:
  std::string Psd(const std::string& relative) {
    const std::string path = scratch.Path(relative);
    // The substring up to and including the last '/' is the folder, so "in/x/b.psd" gives "in/x/".
    // With no '/', rfind returns npos, npos + 1 wraps to 0, and the folder is empty.
    scratch.MakeFolder(relative.substr(0, relative.rfind('/') + 1));
    // EXPECT is used rather than ASSERT because ASSERT cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(WriteQuadrantPsd(path));
    return path;
  }

  // Every run is required to exit with 0 and write nothing to standard error, including runs that
  // fail their checks, as the failure tests below rely on.
  RunResult Run(std::vector<std::string> args, RunOptions options = {}) {
    // fontconfig keeps allocations of its own until the process ends, which
    // LeakSanitizer (in sanitizer builds) reports when a run looks up the
    // watermark font; leaks anywhere else are still reported.
    const std::string suppressions = scratch.WriteFile("lsan.supp", "leak:libfontconfig.so\n");
    // emplace_back adds to the caller's environment entries instead of replacing them.
    options.env.emplace_back("LSAN_OPTIONS",
                             "suppressions=" + suppressions + ":print_suppressions=0");
    RunResult result = RunPictavo(scratch, args, options);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.err, "");
    return result;
  }

  ScratchDir scratch;
};

TEST_F(BatchEndToEnd, FolderTreeIsMirroredBelowTheOutputFolder) {
  Psd("in/a.psd");
  Psd("in/x/b.psd");
  // The upper-case extension .PSD is still collected, and the result gets a lower-case .jpg.
  Psd("in/x/y/c.PSD");
  const std::string out = scratch.MakeFolder("out");

  // All three documents are found and converted, and the x/ and x/y/ folders are recreated under
  // out.
  EXPECT_EQ(RunLines(Run({"-i", scratch.Path("in/"), "-o", out})), Summary(3, 3));
  ExpectQuadrantJpeg(out + "a.jpg");
  ExpectQuadrantJpeg(out + "x/b.jpg");
  ExpectQuadrantJpeg(out + "x/y/c.jpg");
}

TEST_F(BatchEndToEnd, NoSubfoldersPutsEveryResultInTheOutputFolder) {
  Psd("in/a.psd");
  Psd("in/x/y/b.psd");
  const std::string out = scratch.MakeFolder("out");

  EXPECT_EQ(RunLines(Run({"-i", scratch.Path("in/"), "-o", out, "--no-subfolders"})),
            Summary(2, 2));
  ExpectQuadrantJpeg(out + "a.jpg");
  ExpectQuadrantJpeg(out + "b.jpg");
  // No x folder is created under the output when --no-subfolders is given.
  EXPECT_FALSE(StatPath(out + "x"));
}

TEST_F(BatchEndToEnd, FolderRunWithoutAnOutputFolderSavesIntoTheInputFolder) {
  Psd("in/a.psd");
  Run({"-q", "-i", scratch.Path("in/")});
  ExpectQuadrantJpeg(scratch.Path("in/a.jpg"));
}

TEST_F(BatchEndToEnd, ListFileImportsItsExistingEntries) {
  const std::string a = Psd("docs/a.psd");
  Psd("tree/b.psd");
  Psd("tree/deep/c.psd");
  // The list has CRLF endings, a leading empty line, a whitespace-only line, a missing file and a
  // folder path padded with spaces. The missing entry is dropped, and the folder contributes both
  // of its documents, including the nested one, which makes 3.
  const std::string list = scratch.WriteFile(
      "lists/files.lst", "\r\n" + a + "\r\n    \r\n" + scratch.Path("docs/missing.psd") + "\r\n  " +
                             scratch.Path("tree") + "  \r\n");

  // Without -o the results go into the list file's folder, flat: a list run
  // has no sub-folders to mirror.
  EXPECT_EQ(RunLines(Run({"-i", list})), Summary(3, 3));
  ExpectQuadrantJpeg(scratch.Path("lists/a.jpg"));
  ExpectQuadrantJpeg(scratch.Path("lists/b.jpg"));
  ExpectQuadrantJpeg(scratch.Path("lists/c.jpg"));
}

TEST_F(BatchEndToEnd, SingleFileIsSavedBesideItOrInTheOutputFolder) {
  const std::string a = Psd("in/Holiday Photo.psd");
  // Without -o the result is saved beside the input, and the space in the name is kept.
  EXPECT_EQ(RunLines(Run({"-i", a})), Summary(1, 1));
  ExpectQuadrantJpeg(scratch.Path("in/Holiday Photo.jpg"));

  // A relative input names a file below the current folder.
  const std::string out = scratch.MakeFolder("out");
  RunOptions in_folder;
  // The run starts in the in folder, so the relative name "Holiday Photo.psd" resolves there.
  in_folder.working_dir = scratch.Path("in");
  EXPECT_EQ(RunLines(Run({"-i", "Holiday Photo.psd", "-o", out}, in_folder)), Summary(1, 1));
  ExpectQuadrantJpeg(out + "Holiday Photo.jpg");
}

TEST_F(BatchEndToEnd, MasksNameTheResults) {
  Psd("in/first.psd");
  Psd("in/Second.psd");
  const std::string out = scratch.MakeFolder("out");
  struct Case {
    std::vector<std::string> options;
    std::vector<std::string> names;
  };
  // Names are listed in byte order, so "Second" is numbered before "first".
  const Case cases[] = {
      {{"--filename-mask=%filename[u]%_%n%.%ext%"}, {"SECOND_00001.jpg", "FIRST_00002.jpg"}},
      {{"--filename-mask=Copy of %FILENAME%.%EXT[U]%"},
       {"copy of first.JPG", "copy of Second.JPG"}},
      {{"--filename-mask=%filename[t]%-%width%x%height%.%ext%", "--width=8", "--height=4"},
       {"First-8x4.jpg", "Second-8x4.jpg"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"-q", "-i", scratch.Path("in/"), "-o", out};
    args.insert(args.end(), c.options.begin(), c.options.end());
    Run(args);
    for (const std::string& name : c.names) {
      EXPECT_TRUE(StatPath(out + name)) << name << " missing after " << c.options[0];
    }
  }
  // One masked result is decoded to confirm that renaming leaves the pixels intact.
  ExpectQuadrantJpeg(out + "FIRST_00002.jpg");
}

TEST_F(BatchEndToEnd, DebugModeEchoesTheRunAndEveryFile) {
  const std::string a = Psd("in/a.psd");
  // A JPEG saved under a .psd name is collected because of its extension, then fails to load, so
  // only 1 of 2 converts.
  ASSERT_TRUE(WriteJpeg(scratch.Path("in/b.psd")));
  const std::string out = scratch.MakeFolder("out");

  const std::vector<std::string> lines =
      RunLines(Run({"-d", "-i", scratch.Path("in/"), "-o", out}));
  // Debug mode echoes every setting in a fixed order with its value, here the defaults. Changing a
  // default or the echo order changes this list.
  const std::vector<std::string> expected{
      "Preparing...",
      "Input: " + scratch.Path("in/"),
      "Output: " + out,
      "Conversion: jpg",
      "PSD Color Mode: rgb",
      "Colour Management: embed",
      "Deep Images: document",
      "JPG BPP: 0",
      "JPG Quality: 95",
      "JPG Chroma Subsampling: none",
      "JPG Save As: standard",
      "Flip Horizontal: 0",
      "Flip Vertical: 0",
      "Greyscale: 0",
      "Frame: none",
      "Watermark: none",
      "Filename Mask: %filename%.%ext%",
      "File Timestamp: current",
      "Keep Subfolders: 1",
      "Importing...",
      "Import complete, new files added: 2",
      "Converting...",
      "Processing: " + a,
      "File Format: PSD",
      "[OK] Saving As: " + out + "a.jpg",
      "Processing: " + scratch.Path("in/b.psd"),
      "File Format: JPEG/JFIF",
      "[ERROR] Unable to convert the file!",
      "Reason: the file does not start with the Photoshop signature",
      "Conversion complete",
      "Files converted: 1 of 2",
  };
  EXPECT_EQ(lines, expected);
}

TEST_F(BatchEndToEnd, QuietModePrintsOnlyWhatWentWrong) {
  Psd("good/a.psd");
  // A quiet run that succeeds prints nothing at all.
  EXPECT_EQ(Run({"-q", "-i", scratch.Path("good/")}).out, "");
  ExpectQuadrantJpeg(scratch.Path("good/a.jpg"));

  ASSERT_TRUE(WriteJpeg(scratch.MakeFolder("bad") + "fake.psd"));
  // When the only document fails, even quiet mode prints that the conversion stopped.
  EXPECT_EQ(Run({"-q", "-i", scratch.Path("bad/")}).Lines(),
            std::vector<std::string>{"Conversion stopped"});

  // A list file holding only a newline imports nothing, so the no-input message follows the stop
  // line.
  EXPECT_EQ(Run({"-q", "-i", scratch.WriteFile("empty/list.txt", "\n")}).Lines(),
            (std::vector<std::string>{
                "Conversion stopped",
                "No input file(s) found. Please, add valid file(s) and try again!"}));
}

TEST_F(BatchEndToEnd, FakeAndEmptyDocumentsDoNotStopTheRun) {
  Psd("in/a.psd");
  ASSERT_TRUE(WriteJpeg(scratch.Path("in/b.psd")));
  // A zero-byte document is written here and is never collected.
  scratch.WriteFile("in/c.psd", "");
  Psd("in/d.psd");
  const std::string out = scratch.MakeFolder("out");

  // The empty one is never collected; the JPEG in disguise fails to load.
  EXPECT_EQ(RunLines(Run({"-i", scratch.Path("in/"), "-o", out})), Summary(3, 2));
  ExpectQuadrantJpeg(out + "a.jpg");
  ExpectQuadrantJpeg(out + "d.jpg");
  EXPECT_FALSE(StatPath(out + "b.jpg"));
}

TEST_F(BatchEndToEnd, AnUnsupportedInputCollectsNothing) {
  ASSERT_TRUE(WriteJpeg(scratch.Path("photo.jpg")));
  // A .jpg input passes the input checks but nothing is imported from it, so the run stops after
  // the import.
  EXPECT_EQ(RunLines(Run({"-i", scratch.Path("photo.jpg")})),
            (std::vector<std::string>{
                "Preparing...", "Importing...", "Import complete, new files added: 0",
                "Conversion stopped",
                "No input file(s) found. Please, add valid file(s) and try again!"}));
}

TEST_F(BatchEndToEnd, FileTimestampOriginalCopiesTheInputsTime) {
  const std::string a = Psd("in/a.psd");
  // The modification time is set to 1000000000 seconds since the epoch.
  ASSERT_TRUE(SetModificationTime(a, 1000000000));
  const std::string out = scratch.MakeFolder("out");
  Run({"-q", "-i", a, "-o", out, "--file-timestamp=original"});
  auto info = StatPath(out + "a.jpg");
  ASSERT_TRUE(info);
  // With "original", the output's modification time equals the input's to the second.
  EXPECT_EQ(info->mtimeSeconds, 1000000000);
}

TEST_F(BatchEndToEnd, FileTimestampCustomIsReadAsLocalTime) {
  const std::string a = Psd("in/a.psd");
  const std::string out = scratch.MakeFolder("out");
  // 2020-01-02 03:04:05 as local seconds (that calendar time counted as UTC).
  std::tm calendar{};
  calendar.tm_year = 120;
  calendar.tm_mon = 0;
  calendar.tm_mday = 2;
  calendar.tm_hour = 3;
  calendar.tm_min = 4;
  calendar.tm_sec = 5;
  // timegm reads the tm fields as UTC. tm_year 120 is 1900 + 120 = 2020, and tm_mon 0 is January.
  // The result is the number that --file-timestamp-custom takes as a local time.
  const int64_t local_seconds = timegm(&calendar);
  RunOptions zone;
  // In a POSIX TZ string, a negative offset means the zone is ahead of UTC.
  zone.env = {{"TZ", "XST-5:30"}};  // five and a half hours east of UTC
  Run({"-q", "-i", a, "-o", out, "--file-timestamp=custom",
       "--file-timestamp-custom=" + std::to_string(local_seconds)},
      zone);
  auto info = StatPath(out + "a.jpg");
  ASSERT_TRUE(info);
  // The program reads the number as local time in that zone, so the real instant is 5 × 3600 + 30
  // × 60 = 19800 seconds earlier.
  EXPECT_EQ(info->mtimeSeconds, local_seconds - (5 * 3600 + 30 * 60));
}

TEST_F(BatchEndToEnd, EveryFailedCheckPrintsItsErrorLineAndConvertsNothing) {
  const std::string a = Psd("in/a.psd");
  const std::string in = scratch.Path("in/");
  const std::string out = scratch.MakeFolder("out");
  const std::string empty_picture = scratch.WriteFile("empty.png", "");
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // Some cases contrast with each other. A folder path without a trailing slash fails as an input
  // file. A relative folder is "Incorrect", while a missing absolute one is "Invalid". The
  // conversion type must be lower case. --keep-aspect-ratio with only a width still fails on the
  // height. Pixel width tops out below 300001, and a percent height below 100001.
  const Case cases[] = {
      {{"-i", scratch.Path("in")}, "Error: Invalid input file"},
      {{"-i", scratch.Path("in/missing.psd")}, "Error: Invalid input file"},
      {{"-i", scratch.WriteFile("zero.psd", "")}, "Error: Invalid input file"},
      {{"-i", "../in/"}, "Error: Incorrect input folder"},
      {{"-i", scratch.Path("missing/")}, "Error: Invalid input folder"},
      {{"-i", in, "-o", "../out"}, "Error: Incorrect output folder"},
      {{"-i", in, "-o", scratch.Path("missing")}, "Error: Invalid output folder"},
      {{"-i", in, "-o", out, "-c", "png"}, "Error: Invalid conversion type"},
      {{"-i", in, "-o", out, "-c", "JPG"}, "Error: Invalid conversion type"},
      {{"-i", in, "-o", out, "--jpg-bpp=32"}, "Error: Invalid jpg-bpp value"},
      {{"-i", in, "-o", out, "--jpg-quality=0"}, "Error: Invalid jpg-quality value"},
      {{"-i", in, "-o", out, "--jpg-quality=101"}, "Error: Invalid jpg-quality value"},
      {{"-i", in, "-o", out, "--width=0", "--height=10"}, "Error: Invalid width value"},
      {{"-i", in, "-o", out, "--width=10", "--keep-aspect-ratio"}, "Error: Invalid height value"},
      {{"-i", in, "-o", out, "--width=300001", "--height=10"}, "Error: Invalid width value"},
      {{"-i", in, "-o", out, "--width=10", "--height=100001", "--height-unit=percent"},
       "Error: Invalid height value"},
      {{"-i", in, "-o", out, "--brightness=101"}, "Error: Invalid brightness value"},
      {{"-i", in, "-o", out, "--contrast=-101"}, "Error: Invalid contrast value"},
      {{"-i", in, "-o", out, "--gamma=0.0"}, "Error: Invalid gamma value"},
      {{"-i", in, "-o", out, "--gamma=10.0"}, "Error: Invalid gamma value"},
      {{"-i", in, "-o", out, "--wm-text=x", "--wm-font=No Such Family Anywhere"},
       "Error: Invalid watermark font"},
      {{"-i", in, "-o", out, "--wm-image=" + scratch.Path("missing.png")},
       "Error: Invalid watermark image"},
      {{"-i", in, "-o", out, "--wm-image=" + empty_picture}, "Error: Invalid watermark image"},
  };
  for (const Case& c : cases) {
    // Each case runs twice, once with -q placed first.
    for (bool quiet : {false, true}) {
      std::vector<std::string> args = c.args;
      if (quiet) args.insert(args.begin(), "-q");
      std::vector<std::string> lines = RunLines(Run(args));
      ASSERT_FALSE(lines.empty()) << c.error;
      EXPECT_EQ(lines.back(), c.error) << args[args.size() - 1];
      // A normal run prints "Preparing..." and then the error, while a quiet run prints only the
      // error line. This shows that check errors are printed even in quiet mode.
      EXPECT_EQ(lines.size(), quiet ? 1u : 2u) << c.error;  // "Preparing..." and the error
    }
  }
  // No failed check leaves anything in out or beside the input.
  EXPECT_TRUE(ListFolder(out)->empty());
  EXPECT_FALSE(StatPath(scratch.Path("in/a.jpg")));
}

TEST_F(BatchEndToEnd, ValuesAtTheEdgesOfTheChecksPass) {
  Psd("in/a.psd");
  const std::string out = scratch.MakeFolder("out");
  // These are the boundary values that must be accepted: bpp 0, 8 and 24; quality 1 and 100; gamma
  // 0.01 and 9.99; brightness and contrast at ±100; and a font family that exists.
  const std::vector<std::vector<std::string>> cases = {
      {"--jpg-bpp=0"},       {"--jpg-bpp=8"},
      {"--jpg-bpp=24"},      {"--jpg-quality=1"},
      {"--jpg-quality=100"}, {"--gamma=0.01"},
      {"--gamma=9.99"},      {"--brightness=-100"},
      {"--contrast=100"},    {"--wm-text=Hi", "--wm-font=Arial"},
  };
  for (const auto& options : cases) {
    std::vector<std::string> args{"-i", scratch.Path("in/"), "-o", out};
    args.insert(args.end(), options.begin(), options.end());
    // back() is safe here because a converting run always ends with the summary line.
    EXPECT_EQ(RunLines(Run(args)).back(), "Files converted: 1 of 1") << options[0];
  }
}

}  // namespace
}  // namespace pictavo
