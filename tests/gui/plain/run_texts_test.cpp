// The progress dialog's texts and the Convert command's checks, without a
// window: time format, shortened paths, the estimate, the texts while running
// and at the end, the checks in their order and the run's output fields.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "batch/batch_fixtures.h"
#include "batch/run/batch_driver.h"
#include "decor/decor_resources.h"
#include "gui/run/convert_checks.h"
#include "gui/run/progress_texts.h"
#include "gui/run/run_texts.h"
#include "settings/defaults.h"
#include "support/run_pictavo.h"

namespace pictavo::gui {
namespace {

// Each case pairs milliseconds with the expected text. Partial seconds are dropped, so 999 gives
// 00:00:00. From 86,400,000 ms a day count leads the text: 93,784,000 ms is one day plus 7,384 s,
// which is 2 h 3 min 4 s. A negative input shows as zero.
TEST(FormatDuration, CountsSecondsMinutesHoursAndDays) {
  struct Case {
    int64_t millis;
    const char* text;
  };
  const Case cases[] = {
      {0, "00:00:00"},
      {999, "00:00:00"},
      {1000, "00:00:01"},
      {59'999, "00:00:59"},
      {60'000, "00:01:00"},
      {3'599'999, "00:59:59"},
      {3'600'000, "01:00:00"},
      {86'399'000, "23:59:59"},
      {86'400'000, "1d:00:00:00"},
      {90'061'000, "1d:01:01:01"},
      {93'784'000, "1d:02:03:04"},
      {8'640'000'000, "100d:00:00:00"},
      {-5, "00:00:00"},
  };
  // Streaming the millisecond value names the failing case in the gtest output.
  for (const Case& c : cases) EXPECT_EQ(FormatDuration(c.millis), c.text) << c.millis;
}

TEST(ShortenPath, KeepsBothEndsAroundThreeDots) {
  std::string path;
  // The path cycles a to z over 120 characters, so the text kept at each end shows which letters
  // were cut.
  for (int i = 0; i < 120; ++i) path += static_cast<char>('a' + i % 26);
  // With a limit of 40 the expected result keeps 18 characters from each end around "...", which
  // is 39 characters in all.
  const std::string shortened = ShortenPath(path, 40);
  EXPECT_EQ(shortened, path.substr(0, 18) + "..." + path.substr(120 - 18));
  EXPECT_EQ(shortened.size(), 39u);
  // At or below the limit, and empty texts, stay as they are.
  EXPECT_EQ(ShortenPath(path.substr(0, 40), 40), path.substr(0, 40));
  EXPECT_EQ(ShortenPath("", 40), "");
  // Characters, not bytes: a two-byte letter is never cut in half.
  std::string accented;
  // Fifty two-byte letters make 100 bytes but only 50 characters.
  for (int i = 0; i < 50; ++i) accented += "\xC3\xA9";  // é
  // With a limit of 11, four letters stay on each side of "..." (4 + 3 + 4 = 11), counted in
  // characters.
  EXPECT_EQ(ShortenPath(accented, 11),
            "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9...\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");
  // Fifty characters are under a limit of 100, so the text comes back whole even though it holds
  // 100 bytes.
  EXPECT_EQ(ShortenPath(accented, 100), accented);
}

// FileLineLimit turns a pixel width into a character count, and FileLineText shortens the path
// only when it exceeds that count.
TEST(FileLine, ShortensOnlyWhatDoesNotFitTheLine) {
  const std::string forty(40, 'x');
  // 40 characters at 7 pixels fill exactly 280 pixels: kept.
  EXPECT_EQ(FileLineText(forty, 280, 7), forty);
  // At 8 pixels only 35 fit: 16 + "..." + 16.
  EXPECT_EQ(FileLineText(forty, 280, 8), std::string(16, 'x') + "..." + std::string(16, 'x'));
  // 280 / 8 = 35 characters, and 16 + 3 + 16 = 35.
  EXPECT_EQ(FileLineLimit(280, 8), 35);
  // No measure: 7 pixels a character.
  EXPECT_EQ(FileLineLimit(280, 0), 40);
}

// The estimate is the last file's duration times the files still to do, counting the one in hand:
// total - number + 1.
TEST(TimeEstimate, FollowsThePreviousFilesDuration) {
  // 2.5 s for the first of 5 files, file 2 in hand: 2500 x (5 - 2 + 1).
  ASSERT_EQ(RemainingMillis(2500, 5, 2), 10'000);
  // 10,000 ms formats as ten seconds.
  EXPECT_EQ(FormatDuration(*RemainingMillis(2500, 5, 2)), "00:00:10");
  // The worker reports at least a second for a successful file.
  EXPECT_EQ(FormatDuration(*RemainingMillis(1000, 5, 2)), "00:00:04");
  // Unknown before the first success and after a failure.
  EXPECT_EQ(RemainingMillis(0, 5, 2), std::nullopt);
  // The estimate line appears only from five files upward: 4 hides it, 5 shows it.
  EXPECT_FALSE(ShowsTimeLine(4));
  EXPECT_TRUE(ShowsTimeLine(5));
}

class ProgressTextsTest : public ::testing::Test {
 protected:
  // Building the table in the constructor gives every test the wording the text functions look up.
  ProgressTextsTest() { messages.Build(); }
  MessageTable messages;
};

TEST_F(ProgressTextsTest, RunningTextsCountTheFileInHand) {
  RunSnapshot snapshot;
  snapshot.number = 2;
  snapshot.path = "/in/b.psd";
  snapshot.last_duration = 2500;
  EXPECT_EQ(StartTitle(messages), "Converting");
  EXPECT_EQ(UnknownTimeLine(messages), "Time Remaining: Unknown");

  // File 2 of 5 puts "(2/5)" in the title and the bar at 2, with the estimate 2500 × 4 = 10,000
  // ms. The status stays empty while the run goes on.
  ProgressTexts texts = RunningTexts(messages, snapshot, 5, 7);
  EXPECT_EQ(texts.title, "Converting (2/5)");
  EXPECT_EQ(texts.file_line, "/in/b.psd");
  EXPECT_EQ(texts.time_line, "Time Remaining: 00:00:10");
  EXPECT_EQ(texts.bar, 2);
  EXPECT_TRUE(texts.status.empty());

  // Four files or fewer show no estimate; a failed file keeps the old one.
  EXPECT_EQ(RunningTexts(messages, snapshot, 4, 7).time_line, std::nullopt);
  // A last duration of zero stands for a failed file, so the estimate line is dropped even with
  // five files.
  snapshot.last_duration = 0;
  EXPECT_EQ(RunningTexts(messages, snapshot, 5, 7).time_line, std::nullopt);
}

TEST_F(ProgressTextsTest, EndTextsTellCompleteFromStopped) {
  RunSnapshot snapshot;
  snapshot.number = 6;
  // The summary {6, 5, false} gives the complete texts with 5 of 6 converted. The second case sets
  // its third field to true and gets the stopped texts.
  snapshot.summary = {6, 5, false};
  ProgressTexts done = EndTexts(messages, snapshot, 6);
  EXPECT_EQ(done.status, "Conversion complete");
  EXPECT_EQ(done.title, "Conversion complete (6/6)");
  EXPECT_EQ(done.file_line, "Files converted: 5 of 6");
  EXPECT_EQ(done.time_line, "Time Remaining: 00:00:00");
  // The finished bar is expected at 7, one past the six files.
  EXPECT_EQ(done.bar, 7);

  // A stopped run keeps its own number (3/6) in the title, puts the stopped text in the file line
  // and drops the time line.
  snapshot.number = 3;
  snapshot.summary = {6, 3, true};
  ProgressTexts stopped = EndTexts(messages, snapshot, 6);
  EXPECT_EQ(stopped.status, "Conversion stopped");
  EXPECT_EQ(stopped.title, "Conversion stopped (3/6)");
  EXPECT_EQ(stopped.file_line, "Conversion stopped");
  EXPECT_EQ(stopped.time_line, std::nullopt);
}

class ConvertChecksTest : public ::testing::Test {
 protected:
  // Each test starts from defaults, built messages and a reset run state, with an 8×8 PSD under
  // in/ and an empty out/ folder.
  ConvertChecksTest() {
    ApplyDefaults(context.settings, EnabledFormatsOf(context.formats), false);
    context.messages.Build();
    ResetRunState(context);
    // MakeFolder's result is joined straight to "a.psd", so it ends with a separator; the trimming
    // test relies on out ending in "/".
    document = scratch.MakeFolder("in") + "a.psd";
    EXPECT_TRUE(testing::WriteQuadrantPsd(document, 8, 8));
    out = scratch.MakeFolder("out");
  }
  // Puts the one test document in the input list.
  void List() { context.inputs.Add(document, ""); }
  // Passes the folder text into the run's output fields, then returns the first failing check, or
  // nullopt when all checks pass.
  std::optional<ConvertProblem> Check(const std::string& folder_text) {
    TakeRunOutput(context, folder_text, 0);
    // Clearing decor first shows whether CheckConvert loaded watermark resources during this call:
    // still null after a failure, set after a passing watermark run.
    decor.reset();
    return CheckConvert(context, decor);
  }

  ScratchDir scratch;
  Context context;
  std::string document, out;
  std::shared_ptr<DecorResources> decor;
};

TEST_F(ConvertChecksTest, TheFirstFailedCheckIsReportedInOrder) {
  struct Case {
    const char* what;
    bool listed;
    std::string folder;
    std::function<void(Settings&)> adjust;
    std::string key;
    std::string subject;
    bool marks_status;
  };
  // This path is never created; it serves as the missing output folder and, with ".png" added, as
  // the missing watermark picture.
  const std::string missing = scratch.Path("nowhere");
  // Returns a settings adjuster that turns resizing on with the given size and keeps the aspect
  // ratio. Size (0, 0) passes the earlier checks and then fails at the width.
  auto resize = [](int width, int height) {
    return [=](Settings& s) {
      s.DoImageResize = 1;
      s.ImageWidth = width;
      s.ImageHeight = height;
      s.KeepAspectRatio = 1;
    };
  };
  // Each case passes every earlier check and fails the next one, so the order of the cases is the
  // order of the checks. The missing folder is reported with a trailing "/", and only list, folder
  // and size problems set marks_status.
  const Case cases[] = {
      {"empty list first", false, "", resize(0, 0), "Empty input files", "", true},
      {"empty folder", true, "   ", resize(0, 0), "Empty output folder", "", true},
      {"missing folder", true, missing, resize(0, 0), "Invalid output folder", missing + "/", true},
      {"width 0", true, out, resize(0, 0), "Invalid width", "", true},
      {"height 0 with the aspect kept", true, out, resize(800, 0), "Invalid height", "", true},
      {"font", true, out,
       [](Settings& s) {
         // In these cases watermark mode 1 goes with the font check and mode 2 with the picture
         // checks.
         s.DoWatermark = 1;
         s.WatermarkFont = "No Such Family Qx";
       },
       "Invalid watermark font", "No Such Family Qx", false},
      {"empty picture", true, out,
       [](Settings& s) {
         s.DoWatermark = 2;
         s.WatermarkImage.clear();
       },
       "Empty watermark image", "", false},
      {"missing picture", true, out,
       [&](Settings& s) {
         s.DoWatermark = 2;
         s.WatermarkImage = missing + ".png";
       },
       "Invalid watermark image", missing + ".png", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Fresh defaults and an emptied list keep one case's adjustments from reaching the next.
    ApplyDefaults(context.settings, EnabledFormatsOf(context.formats), false);
    context.inputs.Clear();
    if (c.listed) List();
    c.adjust(context.settings);
    const std::optional<ConvertProblem> problem = Check(c.folder);
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(problem->key, c.key);
    EXPECT_EQ(problem->subject, c.subject);
    EXPECT_EQ(problem->marks_status, c.marks_status);
    // No failing check leaves watermark resources loaded.
    EXPECT_EQ(decor, nullptr);
  }
}

TEST_F(ConvertChecksTest, MessagesFillTheirPlaceholder) {
  List();
  const std::string missing = scratch.Path("gone");
  // The missing folder makes the folder check fail, and that problem's subject fills the message.
  const std::optional<ConvertProblem> problem = Check(missing);
  ASSERT_TRUE(problem.has_value());
  // The subject, with its added "/", goes between CR LF line breaks in the message.
  EXPECT_EQ(ProblemMessage(context.messages, *problem),
            "The following output folder is invalid or doesn't exist:\r\n" + missing +
                "/\r\n\r\nPlease, correct the output path and try again!");
}

TEST_F(ConvertChecksTest, SettingsTheWindowHasNoMessageForStillStopTheRun) {
  List();
  // The GUI defaults above do not set this quality; zero is set here by hand.
  context.settings.JPGQuality = 0;
  const std::optional<ConvertProblem> problem = Check(out);
  ASSERT_TRUE(problem.has_value());
  // The problem has no message key, yet ProblemMessage still returns text for it.
  EXPECT_TRUE(problem->key.empty());
  EXPECT_EQ(ProblemMessage(context.messages, *problem), "Invalid jpg-quality value!");
}

TEST_F(ConvertChecksTest, APassingRunGetsItsFolderTrimmedAndEndedAndItsWatermarkLoaded) {
  List();
  context.settings.DoWatermark = 1;
  context.settings.WatermarkFont = "DejaVu Sans";
  // out ends with "/"; dropping it shows that the check adds the separator back.
  const std::string folder = out.substr(0, out.size() - 1);  // without its "/"
  // The blanks and tab around the folder text are trimmed, and a passing check returns nullopt.
  EXPECT_EQ(Check("  " + folder + "\t "), std::nullopt);
  EXPECT_EQ(context.run.OutputFolder, folder + "/");
  // Under the defaults the extension is "jpg".
  EXPECT_EQ(context.run.OutputExtension, "jpg");
  ASSERT_NE(decor, nullptr);
  // A font that exists makes the passing check load decor with a font.
  EXPECT_NE(decor->font, nullptr);
}

TEST_F(ConvertChecksTest, OutputFieldsAreThoseTheCommandLineRunSets) {
  // Depth 0 leaves the bits per pixel to the image, while 8 and 24 set them.
  for (int bpp : {0, 8, 24}) {
    SCOPED_TRACE(bpp);
    // The command line's run of the same document and settings.
    Context line;
    // The command-line context gets its defaults with the last argument true, while the window's
    // context uses false.
    ApplyDefaults(line.settings, EnabledFormatsOf(line.formats), true);
    ResetRunState(line);
    line.settings.JPGBPP = bpp;
    line.settings.JPGQuality = 77;
    line.run.InputPath = document;
    line.run.OutputFolder = out;
    NoEvents none;
    RunControl control;
    // One converted file confirms that the reference run's output fields are set.
    ASSERT_EQ(RunConversionBatch(line, none, control).converted, 1);

    context.settings.JPGBPP = bpp;
    context.settings.JPGQuality = 77;
    context.inputs.Clear();
    List();
    ASSERT_EQ(Check(out), std::nullopt);
    // Fills the format, save flags and depth fields that are compared with the command-line run.
    PrepareOutputFields(context);
    EXPECT_EQ(context.run.OutputFif, line.run.OutputFif);
    EXPECT_EQ(context.run.SaveFlags, line.run.SaveFlags);
    // AutoBpp is 1 only when the depth is left to the image.
    EXPECT_EQ(context.run.AutoBpp, bpp == 0 ? 1 : 0);
    // A run with the depth left to the image ends with the image's depth.
    if (bpp != 0) {
      EXPECT_EQ(context.run.OutputBpp, line.run.OutputBpp);
    }
  }
}

}  // namespace
}  // namespace pictavo::gui
