// Frames and watermarks as a user meets them: the real executable converting
// Photoshop documents, its output decoded and probed.

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "gfx/text.h"
#include "image/bitmap.h"
#include "support/bitmap_probe.h"
#include "support/psd_writer.h"
#include "support/run_pictavo.h"

namespace pictavo {
namespace {

using test::Pixel;
using test::PixelAt;
using test_support::PsdSpec;

// A pixel counts as white only when all three channels exceed 200.
constexpr int kBright = 200;  // every channel above this counts as white text
// This is the per-channel allowance for JPEG loss when comparing colours.
constexpr int kJpegTolerance = 40;

bool IsWhite(const Pixel& p) {
  return p.r > kBright && p.g > kBright && p.b > kBright;
}

// Writes a document filled with grey (60, 60, 60), which contains no white pixels.
void WriteGreyPsd(const ScratchDir& scratch, const std::string& relative, uint32_t width,
                  uint32_t height) {
  PsdSpec spec;
  spec.width = width;
  spec.height = height;
  ASSERT_TRUE(test_support::WritePsdFile(scratch.Path(relative), spec,
                                         test_support::SolidPixels({60, 60, 60})));
}

Bitmap LoadJpeg(const std::string& path) {
  // Flag 0 decodes at full size.
  return Bitmap(FreeImage_Load(FIF_JPEG, path.c_str(), 0));
}

struct Box {
  // The bounds start inverted, with left and top large and right and bottom at -1, so the first
  // white pixel sets all four. A count of 0 means the bounds hold nothing.
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
  int count = 0;
};

// The bounds of the white pixels below the red top band.
Box WhitePixels(const Bitmap& image) {
  Box box;
  // Scanning starts at row 12, below the 8-row red band, leaving a few rows for JPEG bleed.
  for (int y = 12; y < static_cast<int>(image.Height()); ++y)
    for (int x = 0; x < static_cast<int>(image.Width()); ++x)
      if (IsWhite(PixelAt(image.get(), x, y))) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x);
        box.bottom = std::max(box.bottom, y);
        ++box.count;
      }
  return box;
}

TEST(DecorEndToEnd, EachFileGetsARedTopBandAndItsOwnTextAtTheTopLeft) {
  ScratchDir scratch;
  scratch.MakeFolder("in");
  const std::string out = scratch.MakeFolder("out");
  WriteGreyPsd(scratch, "in/a.psd", 240, 120);
  WriteGreyPsd(scratch, "in/b.psd", 1000, 150);

  // The watermark expands %filename%, %width% and %height% for each file, so the two outputs carry
  // different texts.
  RunResult run = RunPictavo(
      scratch, {"-i", scratch.Path("in/"), "-o", out, "--wm-text=%filename% %width%x%height%",
                "--wm-font-size=30", "--wm-text-position=topleft", "--fr-solid-top=8",
                "--fr-solid-top-color=FF0000"});
  ASSERT_EQ(run.exit_code, 0);
  ASSERT_NE(run.out.find("Files converted: 2 of 2"), std::string::npos) << run.out;

  // The expected text extent is measured with this font spec, and the bounds below compare against
  // it.
  const gfx::FontSpec font{"Liberation Sans", 40};
  struct Expected {
    const char* file;
    int width, height;
    const char* text;
  };
  for (const Expected& e :
       {Expected{"a.jpg", 240, 120, "a 240x120"}, Expected{"b.jpg", 1000, 150, "b 1000x150"}}) {
    SCOPED_TRACE(e.file);
    Bitmap image = LoadJpeg(out + e.file);
    ASSERT_TRUE(image);
    ASSERT_EQ(image.Width(), static_cast<unsigned>(e.width));
    ASSERT_EQ(image.Height(), static_cast<unsigned>(e.height));

    // The top band must be red at the left edge, in the middle and at the right edge, three rows
    // down.
    for (int x : {2, e.width / 2, e.width - 3}) {
      EXPECT_TRUE(test::Near(PixelAt(image.get(), x, 3), (Pixel{255, 0, 0}), kJpegTolerance))
          << PixelAt(image.get(), x, 3);
    }
    // The bottom-right corner keeps the document's grey, untouched by frame or text.
    EXPECT_TRUE(test::Near(PixelAt(image.get(), e.width - 3, e.height - 3), (Pixel{60, 60, 60}),
                           kJpegTolerance));

    // The text box starts at the offsets (10, 10) and is as large as this
    // file's own text; no white pixel lies outside it.
    const gfx::TextExtent extent = gfx::MeasureRasterText(font, e.text);
    Box white = WhitePixels(image);
    EXPECT_GT(white.count, 200);
    EXPECT_GE(white.left, 10);
    EXPECT_GE(white.top, 10);
    EXPECT_LE(white.right, 10 + extent.width + 1);
    // The right edge of the white pixels must fall between 12 pixels short of the measured width
    // and 1 pixel beyond it.
    EXPECT_GE(white.right, 10 + extent.width - 12);
    EXPECT_LE(white.bottom, 10 + extent.height + 1);
  }
}

TEST(DecorEndToEnd, AnUnknownWatermarkFontStopsTheRunBeforeAnyFile) {
  ScratchDir scratch;
  scratch.MakeFolder("in");
  WriteGreyPsd(scratch, "in/a.psd", 40, 30);
  const std::string out = scratch.MakeFolder("out");
  RunResult run = RunPictavo(scratch, {"-i", scratch.Path("in/a.psd"), "-o", out,
                                       "--wm-font=NoSuchFontFamily", "--wm-text=x"});
  // The font check runs before conversion starts, so the output contains no "Converting" and no
  // file is written.
  EXPECT_EQ(run.exit_code, 0);
  std::vector<std::string> lines = run.Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Error: Invalid watermark font"), lines.end())
      << run.out;
  EXPECT_EQ(run.out.find("Converting"), std::string::npos) << run.out;
  EXPECT_EQ(scratch.ReadFile("out/a.jpg"), "");
}

// Frames and watermarks are drawn by the module pictavo-decor.so beside the
// executable. A copy of the executable without it still converts plain
// files; a watermark stops the run saying why, a frame fails each file.
TEST(DecorEndToEnd, WithoutTheDrawingModuleOnlyFramesAndWatermarksFail) {
  ScratchDir scratch;
  scratch.MakeFolder("in");
  WriteGreyPsd(scratch, "in/a.psd", 40, 30);
  const std::string bin = scratch.MakeFolder("bin");
  // The executable alone is copied into a fresh folder, so the drawing module is not beside it.
  std::filesystem::copy_file(PICTAVO_EXE, bin + "pictavo");
  RunOptions alone;
  alone.executable = bin + "pictavo";
  const std::string input = scratch.Path("in/a.psd");

  const std::string out = scratch.MakeFolder("out");
  RunResult plain = RunPictavo(scratch, {"-i", input, "-o", out}, alone);
  EXPECT_NE(plain.out.find("Files converted: 1 of 1"), std::string::npos) << plain.out;

  // -d makes the program print the Reason line after the error.
  RunResult watermark = RunPictavo(scratch, {"-d", "-i", input, "-o", out, "--wm-text=x"}, alone);
  std::vector<std::string> lines = watermark.Lines();
  const auto error = std::find(lines.begin(), lines.end(), "Error: Invalid watermark font");
  ASSERT_NE(error, lines.end()) << watermark.out;
  // The Reason line directly follows the error and names the module that failed to load.
  ASSERT_NE(error + 1, lines.end());
  EXPECT_TRUE(
      (error + 1)->starts_with("Reason: the drawing module pictavo-decor.so cannot be "
                               "loaded: "))
      << *(error + 1);

  const std::string framed = scratch.MakeFolder("framed");
  RunResult frame =
      RunPictavo(scratch, {"-d", "-i", input, "-o", framed, "--fr-solid-top=3"}, alone);
  lines = frame.Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Reason: the frame could not be drawn"),
            lines.end())
      << frame.out;
  // The frame fails for the file, so nothing is saved into the framed folder.
  EXPECT_TRUE(std::filesystem::is_empty(framed));
}

}  // namespace
}  // namespace pictavo
