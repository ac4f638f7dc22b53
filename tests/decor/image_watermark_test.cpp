/*
 * Tests the picture watermark. The fixture saves a picture into a temporary folder named after the
 * process and points the settings at it. LoadWatermarkPicture decodes the picture into
 * DecorResources, and ApplyWatermark draws it on a solid 640 x 480 image. In these cases the
 * picture's default place is the bottom right corner, 10 pixels in from both edges. The tests
 * cover transparency, opacity, greyscale, cropping, rotation, offsets that push the picture off
 * the image, reuse after the file is gone, refused or missing pictures, the memory budget and
 * frame boundaries.
 */
#include "decor/image_watermark.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "decor/watermark.h"
#include "support/bitmap_probe.h"
#include "support/picture_fixtures.h"
#include "support/psd_writer.h"

namespace pictavo {
namespace {

using test::Pixel;
using test::PixelAt;

// A mid grey background that none of the marks use, so any drawn pixel differs from it.
const Pixel kGrey{90, 90, 90};
const Pixel kRed{255, 0, 0};
const Pixel kBlue{0, 0, 255};

class ImageWatermarkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the folder name keeps test processes that run at the same time from
    // sharing files.
    folder_ = std::filesystem::temp_directory_path() /
              ("pictavo-image-watermark-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    // These tests use 2 for the picture watermark; the text fixture uses 1.
    settings_.DoWatermark = 2;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // Saves the picture and points the settings at it.
  void UsePicture(const Bitmap& picture, FREE_IMAGE_FORMAT format, const char* name) {
    settings_.WatermarkImage = (folder_ / name).string();
    ASSERT_TRUE(FreeImage_Save(format, picture.get(), settings_.WatermarkImage.c_str(), 0));
  }

  // Loads the picture as a run does, then draws it on a 640 x 480 image.
  Bitmap Apply(Pixel background = kGrey, int bpp = 24) {
    // The picture is reloaded on each call, so settings changed between calls, such as opacity or
    // rotation, take effect.
    const std::string why = LoadWatermarkPicture(settings_, decor_);
    EXPECT_EQ(why, "");
    return ApplyWatermark(test::SolidBitmap(640, 480, bpp, background), settings_, run_, file_,
                          decor_, 640, 480, failure_);
  }

  std::filesystem::path folder_;
  Settings settings_;
  RunState run_;
  FileJob file_;
  DecorResources decor_;
  std::string failure_;
};

// Fills the rectangle [x0, x1) x [y0, y1) of a bitmap, top-down.
void Fill(FIBITMAP* dib, int x0, int y0, int x1, int y1, Pixel color) {
  // Rows count down from the top, as the comment above says, so Fill and PixelAt use the same
  // coordinates as the expectations.
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) test::SetPixel(dib, x, y, color);
}

// The 200 x 100 picture lands at x = 640 - 10 - 200 = 430 and y = 480 - 10 - 100 = 370. Its 20 x
// 20 red corner then covers 430..449 by 370..389, and its green last pixel lands on 629, 469. The
// pixel 500, 420 lies inside the picture but over a clear pixel, so it stays grey.
TEST_F(ImageWatermarkTest, TransparentPngLandsAtBottomRightAndLeavesItsClearPixelsAlone) {
  Bitmap picture = test::SolidBitmap(200, 100, 32, {0, 0, 0, 0});
  Fill(picture.get(), 0, 0, 20, 20, {255, 0, 0, 255});
  test::SetPixel(picture.get(), 199, 99, {0, 255, 0, 255});
  UsePicture(picture, FIF_PNG, "mark.png");

  Bitmap out = Apply();
  ASSERT_TRUE(out);
  // A 32-bit picture with alpha still gives a 24-bit result.
  EXPECT_EQ(out.Bpp(), 24u);
  EXPECT_EQ(PixelAt(out.get(), 430, 370), kRed);
  EXPECT_EQ(PixelAt(out.get(), 449, 389), kRed);
  EXPECT_EQ(PixelAt(out.get(), 629, 469), (Pixel{0, 255, 0}));
  for (auto [x, y] : {std::pair{429, 370},
                      {430, 369},
                      {450, 390},
                      {628, 469},
                      {630, 469},
                      {629, 470},
                      {500, 420},
                      {0, 0}})
    EXPECT_EQ(PixelAt(out.get(), x, y), kGrey) << x << "," << y;
}

// The 50 x 40 picture covers x 580..629 and y 430..469. White at opacity 128 over black gives
// about 128, within 2. Column 579 lies just left of the picture and stays black.
TEST_F(ImageWatermarkTest, OpacityBlendsAJpegPictureEvenly) {
  UsePicture(test::SolidBitmap(50, 40, 24, {255, 255, 255}), FIF_JPEG, "mark.jpg");
  settings_.ImageOpacity = 128;
  Bitmap half = Apply({0, 0, 0});
  EXPECT_TRUE(test::Near(PixelAt(half.get(), 600, 450), (Pixel{128, 128, 128}), 2))
      << PixelAt(half.get(), 600, 450);
  EXPECT_EQ(PixelAt(half.get(), 579, 450), (Pixel{0, 0, 0}));

  // Opacity 0 leaves the image untouched, yet a 32-bit input still comes back as 24 bits.
  settings_.ImageOpacity = 0;
  Bitmap none = Apply({0, 0, 0}, 32);
  EXPECT_EQ(none.Bpp(), 24u);
  EXPECT_EQ(PixelAt(none.get(), 600, 450), (Pixel{0, 0, 0}));
}

// Alpha passes through, and white stays 255 because weights summing to 256 give back the full
// value.
TEST_F(ImageWatermarkTest, GreyscaleUsesWeightsThatSumTo256) {
  EXPECT_EQ(GreyPixel({255, 0, 0, 200}), (gfx::Rgba{76, 76, 76, 200}));
  EXPECT_EQ(GreyPixel({255, 255, 255, 255}), (gfx::Rgba{255, 255, 255, 255}));
  EXPECT_EQ(GreyPixel({0, 255, 0, 255}).r, 149);

  // The red left half and white right half of the 40 x 20 picture land at x 590..609 and 610..629,
  // over rows 450..469.
  Bitmap picture = test::SolidBitmap(40, 20, 24, kRed);
  Fill(picture.get(), 20, 0, 40, 20, {255, 255, 255});
  UsePicture(picture, FIF_PNG, "red.png");
  settings_.ImageGreyscale = 1;
  Bitmap out = Apply();
  EXPECT_EQ(PixelAt(out.get(), 590, 455), (Pixel{76, 76, 76}));
  EXPECT_EQ(PixelAt(out.get(), 610, 455), (Pixel{255, 255, 255}));
}

// The 1000 x 800 picture is larger than the image. Its top-left corner, with the red 2 x 2 patch,
// lands at 0, 0, and the visible part ends at 629, 469, so the 10-pixel margin on the right and at
// the bottom stays grey.
TEST_F(ImageWatermarkTest, LargePictureIsCroppedFromItsTopLeftToTheRoom) {
  Bitmap picture = test::SolidBitmap(1000, 800, 24, kBlue);
  Fill(picture.get(), 0, 0, 2, 2, kRed);
  UsePicture(picture, FIF_PNG, "big.png");
  Bitmap out = Apply();
  EXPECT_EQ(PixelAt(out.get(), 0, 0), kRed);
  EXPECT_EQ(PixelAt(out.get(), 2, 2), kBlue);
  EXPECT_EQ(PixelAt(out.get(), 629, 469), kBlue);
  EXPECT_EQ(PixelAt(out.get(), 630, 469), kGrey);
  EXPECT_EQ(PixelAt(out.get(), 629, 470), kGrey);
}

// After the turn, the blue half fills rows 370..419 and the red half fills rows 420..469, across
// columns 430..629.
TEST_F(ImageWatermarkTest, RotationBy180TurnsThePictureUpsideDown) {
  Bitmap picture = test::SolidBitmap(200, 100, 24, kRed);
  Fill(picture.get(), 0, 50, 200, 100, kBlue);  // blue bottom half
  UsePicture(picture, FIF_PNG, "halves.png");
  settings_.WatermarkImageRotation = 180;
  Bitmap out = Apply();
  EXPECT_EQ(PixelAt(out.get(), 430, 370), kBlue);
  EXPECT_EQ(PixelAt(out.get(), 629, 419), kBlue);
  EXPECT_EQ(PixelAt(out.get(), 430, 420), kRed);
  EXPECT_EQ(PixelAt(out.get(), 629, 469), kRed);
  EXPECT_EQ(PixelAt(out.get(), 429, 400), kGrey);
}

// Each case puts the picture wholly outside the image, whether past its width, past its height or
// far to the negative side. The result must still be a 24-bit copy of the grey image.
TEST_F(ImageWatermarkTest, OffsetsAtOrPastTheRoomGiveNoWatermark) {
  UsePicture(test::SolidBitmap(50, 40, 24, kRed), FIF_PNG, "mark.png");
  struct Case {
    int position, x_offset, y_offset;
  };
  const Case cases[] = {{8, 640, 10}, {8, 10, 480}, {0, 900, 900},
                        {4, 640, 0},  {0, -20, 10}, {8, -700, 10}};
  for (const Case& c : cases) {
    settings_.ImagePosition = static_cast<int8_t>(c.position);
    settings_.ImageXOffset = c.x_offset;
    settings_.ImageYOffset = c.y_offset;
    Bitmap out = Apply(kGrey, 32);
    ASSERT_TRUE(out) << c.x_offset << "," << c.y_offset;
    EXPECT_EQ(out.Bpp(), 24u);
    for (auto [x, y] : {std::pair{0, 0}, {10, 10}, {320, 240}, {600, 450}, {639, 479}})
      EXPECT_EQ(PixelAt(out.get(), x, y), kGrey) << c.x_offset << "," << c.y_offset;
  }
}

// The picture is decoded once for the run: files converted after it is gone
// (or changed) still get the picture the run started with.
TEST_F(ImageWatermarkTest, ThePictureIsReadOnceAndServesEveryFile) {
  // The file is deleted after the load, so every later draw can only use the decoded copy held in
  // decor_.
  UsePicture(test::SolidBitmap(50, 40, 24, kRed), FIF_PNG, "mark.png");
  ASSERT_EQ(LoadWatermarkPicture(settings_, decor_), "");
  std::filesystem::remove(settings_.WatermarkImage);
  for (Pixel background : {kGrey, kBlue}) {
    Bitmap out = ApplyWatermark(test::SolidBitmap(640, 480, 24, background), settings_, run_, file_,
                                decor_, 640, 480, failure_);
    ASSERT_TRUE(out) << failure_;
    EXPECT_EQ(PixelAt(out.get(), 600, 450), kRed);
    // Column 560 lies left of the picture, which starts at 580, so the background shows through
    // there.
    EXPECT_EQ(PixelAt(out.get(), 560, 450), background);
  }
}

TEST_F(ImageWatermarkTest, PicturesThatCannotBeUsedAreNotLoadedAndSayWhy) {
  // The shared refused cases are joined by an empty file. Each one must say why in its reason text
  // and leave decor_.picture empty.
  std::vector<test_support::PictureCase> cases = test_support::MakeRefusedPictures();
  cases.push_back({"empty.png", {}, "the picture file is empty"});
  for (const test_support::PictureCase& c : cases) {
    settings_.WatermarkImage = (folder_ / c.name).string();
    ASSERT_TRUE(test_support::WriteFile(settings_.WatermarkImage, c.bytes));
    const std::string why = LoadWatermarkPicture(settings_, decor_);
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
    EXPECT_FALSE(decor_.picture) << c.name;
  }
}

// Decoding fits 16 MB; turning the 1000 x 1000 layer by 45 degrees does not.
TEST_F(ImageWatermarkTest, TurningTheLayerCountsAgainstTheBudgetToo) {
  // The plain decode fits in 16 MB. The 45-degree turn makes a larger layer, so the budget is
  // checked against the turned size as well.
  UsePicture(test::SolidBitmap(1000, 1000, 24, kRed), FIF_PNG, "square.png");
  settings_.MaxMemory = 16;
  EXPECT_EQ(LoadWatermarkPicture(settings_, decor_), "");
  settings_.WatermarkImageRotation = 45;
  const std::string why = LoadWatermarkPicture(settings_, decor_);
  EXPECT_TRUE(why.starts_with("the watermark layer needs ")) << why;
  EXPECT_TRUE(why.ends_with(" MB, more than the limit of 16 MB")) << why;
  EXPECT_FALSE(decor_.picture);
}

// A file never goes out without the picture it was to carry.
TEST_F(ImageWatermarkTest, MissingPictureIsNotLoadedAndFailsTheImage) {
  settings_.WatermarkImage = (folder_ / "gone.png").string();
  // The reason ends with the system's text for the failed open.
  EXPECT_EQ(LoadWatermarkPicture(settings_, decor_),
            "cannot open the picture: No such file or directory");
  EXPECT_FALSE(decor_.picture);
  // ApplyWatermark returns an empty bitmap and fills failure_, instead of passing the image on
  // without its picture.
  EXPECT_FALSE(ApplyWatermark(test::SolidBitmap(64, 48, 32, kGrey), settings_, run_, file_, decor_,
                              64, 48, failure_));
  EXPECT_EQ(failure_, "the watermark picture is not loaded");
}

TEST_F(ImageWatermarkTest, FrameBoundaryKeepsThePictureInsideTheFrame) {
  UsePicture(test::SolidBitmap(50, 40, 24, kRed), FIF_PNG, "mark.png");
  // With a 10-pixel frame on each side and ImageBoundary on, the room runs from 10 to 630. The
  // 10-pixel offset then applies inside it, so y starts at 480 - 10 - 10 - 40 = 420.
  settings_.DoFrame = 1;
  settings_.SolidLeft = settings_.SolidRight = settings_.SolidTop = settings_.SolidBottom = 10;
  settings_.ImageBoundary = 1;
  Bitmap out = Apply();
  // 640 - 10 - 10 - 50 - 10 = 560 from the room's start at 10.
  EXPECT_EQ(PixelAt(out.get(), 570, 420), kRed);
  EXPECT_EQ(PixelAt(out.get(), 619, 459), kRed);
  EXPECT_EQ(PixelAt(out.get(), 620, 460), kGrey);
}

}  // namespace
}  // namespace pictavo
