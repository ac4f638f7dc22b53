/*
 * Tests the geometry steps: rotation, resize and flip. Each step takes a Bitmap by value together
 * with Settings. It hands back the same handle when there is nothing to do or when flipping in
 * place, a new bitmap otherwise, and an empty one when the memory budget is exceeded.
 * Settings.MaxMemory, in megabytes, is checked against RotationBytes for rotation and against the
 * resized result for resize. PixelAt reads colours back for the checks.
 */
#include "pipeline/geometry.h"

#include <gtest/gtest.h>

#include <vector>

#include "pipeline/test_images.h"

namespace pictavo {
namespace {

using testing::GreyRamp;
using testing::PixelAt;
using testing::Rgb;
using testing::SetPixel;
using testing::SolidImage;

constexpr Rgb kGreen{0, 200, 0};
constexpr Rgb kOrange{255, 128, 0};  // "FF8000": red and blue differ, so byte order shows

Settings RotationSettings(int angle, int type) {
  Settings s;
  s.DoImageRotation = 1;
  s.TransformImageRotation = angle;
  s.ImageRotationType = static_cast<int8_t>(type);
  // The hex string is kOrange, the colour expected in corners the turned image leaves uncovered.
  s.ImageRotationBackColor = "FF8000";
  return s;
}

TEST(RotationTest, QuarterTurnSwapsTheSidesWithoutBackground) {
  // 90 degrees with type 0 turns 640 × 480 into 480 × 640, and every corner is still image, so no
  // background is added.
  Bitmap out = ApplyRotation(SolidImage(640, 480, kGreen), RotationSettings(90, 0));
  ASSERT_TRUE(out);
  EXPECT_EQ(out.Width(), 480u);
  EXPECT_EQ(out.Height(), 640u);
  for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {479, 0}, {0, 639}, {479, 639}})
    EXPECT_EQ(PixelAt(out, x, y), kGreen) << x << "," << y;
}

TEST(RotationTest, SimpleRotationGrowsTheCanvasAndFillsCornersWithTheBackColour) {
  // At 45 degrees, type 0 enlarges the canvas so the whole turned image fits, and the uncovered
  // corners get the back colour.
  Bitmap out = ApplyRotation(SolidImage(640, 480, kGreen), RotationSettings(45, 0));
  ASSERT_TRUE(out);
  EXPECT_GT(out.Width(), 640u);
  EXPECT_GT(out.Height(), 480u);
  const int w = out.Width(), h = out.Height();
  for (auto [x, y] :
       std::vector<std::pair<int, int>>{{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}})
    EXPECT_EQ(PixelAt(out, x, y), kOrange) << x << "," << y;
  EXPECT_EQ(PixelAt(out, w / 2, h / 2), kGreen);
}

TEST(RotationTest, AdvancedRotationKeepsTheSizeAndMirrorsIntoTheCorners) {
  // Type 1 keeps 640 × 480 and fills the corners from mirrored content.
  Bitmap out = ApplyRotation(SolidImage(640, 480, kGreen), RotationSettings(45, 1));
  ASSERT_TRUE(out);
  EXPECT_EQ(out.Width(), 640u);
  EXPECT_EQ(out.Height(), 480u);
  // Mirrored image content, never the back colour.
  EXPECT_EQ(PixelAt(out, 0, 0), kGreen);
  EXPECT_EQ(PixelAt(out, 639, 479), kGreen);
}

TEST(RotationTest, AnglesOutsideOneTo359AndTheSwitchOffLeaveTheImageAlone) {
  // 0, 360, −90 and 400 all lie outside 1 to 359, and each returns the very same handle.
  for (int angle : {0, 360, -90, 400}) {
    Bitmap in = SolidImage(64, 48, kGreen);
    FIBITMAP* handle = in.get();
    Bitmap out = ApplyRotation(std::move(in), RotationSettings(angle, 0));
    EXPECT_EQ(out.get(), handle) << angle;
  }
  Settings off = RotationSettings(90, 0);
  off.DoImageRotation = 0;
  Bitmap in = SolidImage(64, 48, kGreen);
  FIBITMAP* handle = in.get();
  EXPECT_EQ(ApplyRotation(std::move(in), off).get(), handle);
}

TEST(RotationTest, GreyIsRotatedAsRgbAndAlphaSurvives) {
  Bitmap grey = ApplyRotation(GreyRamp(64, 48), RotationSettings(90, 0));
  ASSERT_TRUE(grey);
  EXPECT_EQ(grey.Bpp(), 24u);

  // A 32-bit input keeps 32 bits through a type 1 turn.
  Bitmap rgba = ApplyRotation(SolidImage(64, 48, kGreen, 32, 128), RotationSettings(30, 1));
  ASSERT_TRUE(rgba);
  EXPECT_EQ(rgba.Bpp(), 32u);
}

TEST(RotationTest, SixteenBitGreyIsScaledRatherThanLost) {
  // Two columns: 0 on the left, 65535 on the right.
  Bitmap grey(FreeImage_AllocateT(FIT_UINT16, 2, 3));
  for (int y = 0; y < 3; ++y)
    reinterpret_cast<uint16_t*>(FreeImage_GetScanLine(grey.get(), y))[1] = 65535;
  // 180 degrees swaps the columns, so the full-scale column lands at x 0 and must come out as 255.
  Bitmap out = ApplyRotation(std::move(grey), RotationSettings(180, 0));
  ASSERT_TRUE(out);
  EXPECT_EQ(out.Bpp(), 24u);
  EXPECT_EQ(PixelAt(out, 0, 0), (Rgb{255, 255, 255}));
  EXPECT_EQ(PixelAt(out, 1, 0), (Rgb{0, 0, 0}));
}

// The bitmap in hand is measured too, whatever its header promised: a
// 600 x 600 image turned by 45 degrees holds about 5 MB of canvases at once.
TEST(RotationTest, ARotationBeyondTheBudgetIsRefusedOnTheBitmapInHand) {
  for (int type : {0, 1}) {
    Settings s = RotationSettings(45, type);
    s.MaxMemory = 4;  // megabytes
    Bitmap in = SolidImage(600, 600, kGreen);
    // 4u << 20 is 4,194,304 bytes; the 600 × 600 turn needs more, so a 4 MB budget refuses it and
    // 8 MB allows it.
    EXPECT_GT(RotationBytes(in, s), 4u << 20) << type;
    EXPECT_FALSE(ApplyRotation(std::move(in), s)) << type;
    s.MaxMemory = 8;
    EXPECT_TRUE(ApplyRotation(SolidImage(600, 600, kGreen), s)) << type;
  }
  // An angle of 0 needs no rotation, and so no memory.
  EXPECT_EQ(RotationBytes(SolidImage(600, 600, kGreen), RotationSettings(0, 0)), 0u);
}

TEST(RotationTest, UnknownTypeOnlyWidensTheDepth) {
  // Type 2 leaves the size alone, yet the grey input still comes back at 24 bits.
  Bitmap out = ApplyRotation(GreyRamp(64, 48), RotationSettings(45, 2));
  ASSERT_TRUE(out);
  EXPECT_EQ(out.Width(), 64u);
  EXPECT_EQ(out.Bpp(), 24u);
}

// Source size; then the width and height settings with their units (0 for pixels, 1 for percent),
// keep-aspect and resize type; then the expected size.
struct ResizeCase {
  const char* name;
  int w, h;
  int width, width_unit, height, height_unit;
  int keep, type;
  int want_w, want_h;
};

TEST(ResizeTest, TargetsFollowTheLongerSideUnitsAndType) {
  // Examples: 500 × 1000 to height 400 with aspect kept gives 200 × 400; 1000 × 3 to width 500
  // gives 1.5 rows, made 2; 1000 × 1 to width 100 gives 0.1 rows, kept at 1; 101 and 103 at 50 %
  // give 50.5 and 51.5, made the even 50 and 52.
  const ResizeCase cases[] = {
      {"landscape by width", 1000, 500, 500, 0, 1, 0, 1, 0, 500, 250},
      {"zero height switches off", 1000, 500, 500, 0, 0, 0, 1, 0, 1000, 500},
      {"portrait by height", 500, 1000, 300, 0, 400, 0, 1, 0, 200, 400},
      {"single precision quotient", 1000, 3, 500, 0, 1, 0, 1, 0, 500, 2},
      {"percent halves to even", 1001, 600, 50, 1, 50, 1, 0, 0, 500, 300},
      {"percent odd sides", 101, 103, 50, 1, 50, 1, 0, 0, 50, 52},
      {"free size", 400, 300, 123, 0, 45, 0, 0, 0, 123, 45},
      {"type 1 resizes when one side is larger", 400, 300, 800, 0, 200, 0, 0, 1, 800, 200},
      {"type 1 keeps images smaller both ways", 400, 300, 800, 0, 600, 0, 0, 1, 400, 300},
      {"type 0 enlarges", 400, 300, 800, 0, 600, 0, 0, 0, 800, 600},
      {"unknown unit switches off", 400, 300, 200, 2, 100, 0, 0, 0, 400, 300},
      {"percent giving zero switches off", 400, 300, 0, 1, 50, 1, 0, 0, 400, 300},
      {"flat image keeps one pixel", 1000, 1, 100, 0, 1, 0, 1, 0, 100, 1},
  };
  for (const ResizeCase& c : cases) {
    Settings s;
    s.DoImageResize = 1;
    s.ImageWidth = c.width;
    s.ImageWidthUnit = static_cast<int8_t>(c.width_unit);
    s.ImageHeight = c.height;
    s.ImageHeightUnit = static_cast<int8_t>(c.height_unit);
    s.KeepAspectRatio = static_cast<int8_t>(c.keep);
    s.ImageResizeType = static_cast<int8_t>(c.type);
    Bitmap out = ApplyResize(SolidImage(c.w, c.h, kGreen), s);
    ASSERT_TRUE(out) << c.name;
    EXPECT_EQ(out.Width(), static_cast<unsigned>(c.want_w)) << c.name;
    EXPECT_EQ(out.Height(), static_cast<unsigned>(c.want_h)) << c.name;
  }
}

TEST(ResizeTest, NothingToDoHandsBackTheSameBitmap) {
  Settings s;
  s.DoImageResize = 1;
  s.ImageWidth = 64;
  s.ImageHeight = 48;
  Bitmap in = SolidImage(64, 48, kGreen);
  FIBITMAP* handle = in.get();
  // A target equal to the current size hands back the input handle; so does switching resize off,
  // below.
  EXPECT_EQ(ApplyResize(std::move(in), s).get(), handle);

  s.DoImageResize = 0;
  s.ImageWidth = 10;
  in = SolidImage(64, 48, kGreen);
  handle = in.get();
  EXPECT_EQ(ApplyResize(std::move(in), s).get(), handle);
}

TEST(ResizeTest, ResultBeyondTheMemoryBudgetIsRefused) {
  Settings s;
  s.DoImageResize = 1;
  s.KeepAspectRatio = 0;
  s.MaxMemory = 1;  // megabytes
  s.ImageWidth = 600;
  s.ImageHeight = 590;  // 600 x 590 x 3 bytes: just above one megabyte
  // 600 × 590 × 3 = 1,062,000 bytes exceeds 1,048,576, while 600 × 580 × 3 = 1,044,000 stays under
  // it.
  EXPECT_FALSE(ApplyResize(SolidImage(64, 48, kGreen), s));
  s.ImageHeight = 580;  // just below
  Bitmap out = ApplyResize(SolidImage(64, 48, kGreen), s);
  ASSERT_TRUE(out);
  EXPECT_EQ(out.Height(), 580u);
}

TEST(ResizeTest, PercentTargetRoundsHalvesToEven) {
  // Unit 1 is percent: 50 % of 1001 is 500.5, made the even 500; 150 % of 3 is 4.5, made 4.
  EXPECT_EQ(ResizeTarget(50, 1, 1001), 500);
  EXPECT_EQ(ResizeTarget(50, 1, 101), 50);
  EXPECT_EQ(ResizeTarget(50, 1, 103), 52);
  EXPECT_EQ(ResizeTarget(150, 1, 3), 4);  // 4.5
  // Unit 0 returns the value as pixels; an unknown unit gives 0, which the resize cases show
  // switches resizing off.
  EXPECT_EQ(ResizeTarget(640, 0, 3), 640);
  EXPECT_EQ(ResizeTarget(640, 7, 3), 0);
}

TEST(ResizeTest, FilterNumberingDiffersFromFreeImages) {
  // Setting numbers map to FreeImage filters through a table, and values outside 0 to 5 fall back
  // to bicubic.
  const std::pair<int, FREE_IMAGE_FILTER> table[] = {
      {0, FILTER_BOX},        {1, FILTER_BILINEAR}, {2, FILTER_BSPLINE}, {3, FILTER_BICUBIC},
      {4, FILTER_CATMULLROM}, {5, FILTER_LANCZOS3}, {9, FILTER_BICUBIC}, {-1, FILTER_BICUBIC},
  };
  for (auto [setting, filter] : table) EXPECT_EQ(ResizeFilter(setting), filter) << setting;
}

TEST(ResizeTest, RoundHalfAwayRoundsHalvesAwayFromZero) {
  // Unlike percent targets, 2.5 goes to 3 here, and −1.5 goes to −2.
  const std::pair<float, int> table[] = {{1.5f, 2}, {-1.5f, -2}, {2.4f, 2}, {-2.4f, -2},
                                         {0.5f, 1}, {-0.5f, -1}, {0.0f, 0}, {2.5f, 3}};
  for (auto [x, want] : table) EXPECT_EQ(RoundHalfAway(x), want) << x;
}

TEST(FlipTest, FlipsMoveTheTopLeftPixelToTheMirroredCorner) {
  constexpr Rgb kRed{255, 0, 0};
  struct {
    int horizontal, vertical;
    int x, y;
  } cases[] = {{1, 0, 7, 0}, {0, 1, 0, 5}, {1, 1, 7, 5}, {0, 0, 0, 0}};
  for (auto c : cases) {
    Bitmap in = SolidImage(8, 6, kGreen);
    SetPixel(in, 0, 0, kRed);
    FIBITMAP* handle = in.get();
    Settings s;
    s.DoImageFlipHorizontal = static_cast<int8_t>(c.horizontal);
    s.DoImageFlipVertical = static_cast<int8_t>(c.vertical);
    Bitmap out = ApplyFlip(std::move(in), s);
    EXPECT_EQ(out.get(), handle);  // in place
    EXPECT_EQ(PixelAt(out, c.x, c.y), kRed) << c.horizontal << c.vertical;
  }
}

// An empty input comes back empty from each step, even with every step switched on.
TEST(GeometryTest, MissingImagePassesThroughEveryStep) {
  Settings s = RotationSettings(45, 0);
  s.DoImageResize = 1;
  s.ImageWidth = 10;
  s.ImageHeight = 10;
  s.DoImageFlipHorizontal = 1;
  s.DoImageFlipVertical = 1;
  EXPECT_FALSE(ApplyRotation(Bitmap(), s));
  EXPECT_FALSE(ApplyResize(Bitmap(), s));
  EXPECT_FALSE(ApplyFlip(Bitmap(), s));
}

}  // namespace
}  // namespace pictavo
