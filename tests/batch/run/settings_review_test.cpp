// The settings echo of the formats and sections a command-line run of this
// build does not reach: other input and output formats, and a picture
// watermark.

#include "batch/run/settings_checks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace pictavo {
namespace {

// Joins each echo event's label and value into one string, in event order, so expectations compare
// whole lines such as "PNG BPP: 24".
std::vector<std::string> Lines(const SettingsReview& review) {
  std::vector<std::string> lines;
  for (const EchoEvent& line : review.echo) lines.push_back(line.label + line.value);
  return lines;
}

// One input/output pair: set adjusts default Settings before the check, and lines is the exact
// start of the echo, so no option outside the case may appear before the transform section.
struct FormatCase {
  const char* input;
  const char* output;
  std::function<void(Settings&)> set;
  std::vector<std::string> lines;  // the echo up to the transform section
};

TEST(SettingsReviewTest, EachFormatShowsItsOwnOptionsInTheirOrder) {
  const FormatCase cases[] = {
      {"raw",
       "png",
       [](Settings& s) {
         // Comma operators chain the assignments into one statement; fields left alone keep their
         // defaults and still echo, as RAW Header Size: 0 shows.
         s.RAWLoadAs = 4, s.RAWImageWidth = 640, s.PNGBPP = 24, s.PNGCompression = 3,
         s.PNGInterlaced = 1;
       },
       {"RAW Load As: 48hs", "RAW Header Size: 0", "RAW Image Width: 640", "RAW Image Height: 0",
        "RAW Tone Mapping: al", "PNG BPP: 24", "PNG Compression: zlib9", "PNG Interlaced: 1"}},
      {"gif",
       "tiff",
       [](Settings& s) { s.GIFFrameLoading = 3, s.TIFFCompression = 6; },
       {"GIF Frame Loading: last", "TIFF BPP: 0", "TIFF Compression: lzw", "TIFF Color Mode: rgb"}},
      {"dds",
       "bmp",
       [](Settings& s) { s.BMPCompression = 1, s.BMPColorTable = 1; },
       {"DDS Load As: auto", "BMP BPP: 0", "BMP Compression: rle", "BMP Color Table: exact"}},
      {"tiff",
       "exr",
       [](Settings& s) { s.EXRCompression = 4; },
       {"TIFF Frame Loading: all", "EXR BPP: 0", "EXR Compression: b44"}},
      {"psd",
       "webp",
       [](Settings& s) { s.ColourManagement = 2, s.WEBPQuality = 80; },
       {"PSD Color Mode: rgb", "Colour Management: off", "Deep Images: document", "WEBP BPP: 0",
        "WEBP Quality: 80"}},
      {"ico",
       "tga",
       [](Settings&) {},
       {"ICO Frame Loading: all", "TGA BPP: 0", "TGA Compression: none"}},
      {"jpg", "gif", [](Settings&) {}, {"GIF BPP: 0"}},
  };
  // Each case starts from default Settings and enables only its own output format, which the check
  // is expected to accept without a problem.
  for (const FormatCase& c : cases) {
    Settings settings;
    c.set(settings);
    FormatTables formats;
    formats.EnabledOutputFormats = {c.output};
    DecorResources decor;
    const SettingsReview review = ReviewSettings(settings, formats, c.input, c.output, decor);
    EXPECT_FALSE(review.problem) << c.output;
    const std::vector<std::string> lines = Lines(review);
    // Asserting first keeps the slice below and the index c.lines.size() inside the echo; that
    // index must exist, because a transform line is expected right after the format block.
    ASSERT_GE(lines.size(), c.lines.size()) << c.output;
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + c.lines.size()), c.lines)
        << c.input << " " << c.output;
    // Checks the boundary: the format block ends exactly where the case says, and Flip Horizontal
    // comes next.
    EXPECT_EQ(lines[c.lines.size()], "Flip Horizontal: 0") << c.output;
  }
}

// A WEBP quality of 0 is refused with kInvalidQuality naming the output format, and the echo ends
// on the offending line, so nothing after the format block is shown.
TEST(SettingsReviewTest, AQualityOutOfRangeStopsAfterTheFormatsLines) {
  Settings settings;
  settings.WEBPQuality = 0;
  FormatTables formats;
  formats.EnabledOutputFormats = {"webp"};
  DecorResources decor;
  const SettingsReview review = ReviewSettings(settings, formats, "psd", "webp", decor);
  ASSERT_TRUE(review.problem);
  EXPECT_EQ(review.problem->problem, RunProblem::kInvalidQuality);
  EXPECT_EQ(review.problem->subject, "webp");
  EXPECT_EQ(Lines(review).back(), "WEBP Quality: 0");
}

// DoWatermark 2 echoes as an image watermark; the path does not exist, so the check fails with
// kInvalidWatermarkImage, yet all nine picture fields are echoed first.
TEST(SettingsReviewTest, APictureWatermarkShowsItsOwnFieldsBeforeItIsChecked) {
  Settings settings;
  settings.DoWatermark = 2;
  settings.WatermarkImage = "/nonexistent/logo.png";
  settings.ImageGreyscale = 1;
  settings.ImageOpacity = 128;
  settings.ImageBoundary = 1;
  settings.ImagePosition = 4;
  settings.ImageXOffset = -3;
  settings.ImageYOffset = 7;
  settings.WatermarkImageRotation = 90;
  settings.TextXOffset = 99;  // the text watermark's fields stay out
  FormatTables formats;
  DecorResources decor;
  const SettingsReview review = ReviewSettings(settings, formats, "psd", "jpg", decor);
  ASSERT_TRUE(review.problem);
  EXPECT_EQ(review.problem->problem, RunProblem::kInvalidWatermarkImage);
  const std::vector<std::string> lines = Lines(review);
  const std::vector<std::string> expected = {
      "Watermark: image",
      "Watermark image: /nonexistent/logo.png",
      "Watermark greyscale: 1",
      "Watermark opacity: 128",
      "Watermark boundary: frame",
      "Watermark position: middlecenter",
      "Watermark offset (x/y): -3/7",
      "Watermark rotation: 90",
      "Watermark size/mode: fixed",
  };
  ASSERT_GE(lines.size(), expected.size());
  // Compares the tail of the echo, since the picture fields are the last lines before the failed
  // check; the TextXOffset set above must not be among them.
  EXPECT_EQ(std::vector<std::string>(lines.end() - expected.size(), lines.end()), expected);
}

}  // namespace
}  // namespace pictavo
