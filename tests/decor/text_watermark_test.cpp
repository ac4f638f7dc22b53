/*
 * Tests the text watermark in several stages. MeasureTextBox splits the expanded text at %EOL%, in
 * any letter case, and sizes a box from the widest line, the line step and the padding. AlignLineX
 * places each line inside that box. BuildTextLayer draws the box and its text into a layer, and
 * ApplyWatermark places that layer on the image within the room. RotateWatermark turns the layer,
 * and ExpandWatermarkText fills in each file's macros. The fixture loads the font once, measures
 * "Hello" as the reference line, and gives the file a 640 x 480 result, the size that the drawn
 * images use too.
 */
#include "decor/text_watermark.h"

#include <gtest/gtest.h>

#include <set>

#include "decor/decor_resources.h"
#include "decor/placement.h"
#include "decor/watermark.h"
#include "decor/watermark_font.h"
#include "support/bitmap_probe.h"

namespace pictavo {
namespace {

using test::Pixel;
using test::PixelAt;

const Pixel kGrey{90, 90, 90};

class TextWatermarkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Switches on the text watermark, which the picture tests select with 2.
    settings_.DoWatermark = 1;
    settings_.WatermarkText = "Hello";
    // The font has to be loaded before measuring, so that font_ and line_ match what the layers
    // are drawn with.
    ASSERT_TRUE(LoadWatermarkFont(settings_, decor_));
    font_ = decor_.font->spec;
    line_ = gfx::MeasureRasterText(font_, "Hello");
    file_.inputPath = "/in/photo.psd";
    file_.resultWidth = 640;
    file_.resultHeight = 480;
  }

  // Layer builds only the box, and Apply draws it on a fresh grey image. Both report problems
  // through failure_.
  Bitmap Layer() { return BuildTextLayer(settings_, run_, file_, decor_.font.get(), 0, failure_); }
  Bitmap Apply(int w = 640, int h = 480) {
    return ApplyWatermark(test::SolidBitmap(w, h, 24, kGrey), settings_, run_, file_, decor_, w, h,
                          failure_);
  }
  // An opaque red box background makes the box visible on the image.
  void OpaqueRedBox() {
    // With the box opaque and red, its edges are easy to find on the grey image.
    settings_.BackColor = "FF0000";
    settings_.BackOpacity = 255;
  }

  Settings settings_;
  RunState run_;
  FileJob file_;
  DecorResources decor_;
  gfx::FontSpec font_;
  gfx::TextExtent line_;
  std::string failure_;
};

// The padding counts on both sides: with a padding of 5, the box is the text size plus 10 in each
// direction.
TEST_F(TextWatermarkTest, OneLineBoxIsTheTextSizePlusPadding) {
  settings_.TextPadding = 5;
  TextBox box = MeasureTextBox("Hello", font_, settings_);
  EXPECT_EQ(box.lines.size(), 1u);
  EXPECT_EQ(box.width, line_.width + 10);
  EXPECT_EQ(box.height, line_.height + 10);
}

TEST_F(TextWatermarkTest, LinesSplitAtEolInAnyCaseAndStackByTheLineStep) {
  settings_.TextPadding = 5;
  const gfx::TextExtent wide = gfx::MeasureRasterText(font_, "Wonderful");
  TextBox two = MeasureTextBox("Hello%EOL%Wonderful", font_, settings_);
  ASSERT_EQ(two.lines, (std::vector<std::string>{"Hello", "Wonderful"}));
  // With no leading, the line step equals the tallest line, so two lines take twice that height
  // plus the padding.
  EXPECT_EQ(two.width, std::max(line_.width, wide.width) + 10);
  EXPECT_EQ(two.height, 2 * std::max(line_.height, wide.height) + 10);

  settings_.FontLeading = 4;
  TextBox three = MeasureTextBox("a%eol%b%Eol%c", font_, settings_);
  // The step is the tallest line, but at least 10, plus the leading. With a = 16 the height would
  // be 16 + 2 × 20 + 10 = 66.
  const int a = std::max({10, gfx::MeasureRasterText(font_, "a").height,
                          gfx::MeasureRasterText(font_, "b").height,
                          gfx::MeasureRasterText(font_, "c").height});
  EXPECT_EQ(three.line_step, a + 4);
  EXPECT_EQ(three.height, a + 2 * (a + 4) + 10);
}

TEST_F(TextWatermarkTest, TrailingEolAddsAnEmptyLineOneStepTaller) {
  TextBox one = MeasureTextBox("Hello", font_, settings_);
  TextBox trailing = MeasureTextBox("Hello%eol%", font_, settings_);
  ASSERT_EQ(trailing.lines.size(), 2u);
  EXPECT_EQ(trailing.lines[1], "");
  // The trailing %eol% adds an empty second line, so the box grows by exactly one line step and by
  // nothing else.
  EXPECT_EQ(trailing.height, one.height + trailing.line_step);
  // Lines that are all empty still take the minimum line height of 10.
  TextBox blank = MeasureTextBox("%eol%%eol%", font_, settings_);
  // Three empty lines give 3 × 10 = 30 with the default padding, so that padding must be 0.
  EXPECT_EQ(blank.width, 10);
  EXPECT_EQ(blank.height, 30);
}

TEST_F(TextWatermarkTest, EmptyTextGivesNoLayerWithoutPaddingAndABackgroundBoxWithIt) {
  settings_.WatermarkText = "";
  OpaqueRedBox();
  // With no text and no padding there is nothing to draw, so no layer is built and the image stays
  // as it was.
  EXPECT_FALSE(Layer());
  Bitmap untouched = Apply();
  EXPECT_EQ(PixelAt(untouched.get(), 625, 465), kGrey);

  settings_.TextPadding = 4;
  settings_.TextPosition = 0;
  // A padding of 4 alone makes an 8 x 8 box. At position 0 with the default offset of 10, it
  // covers 10..17 on both axes.
  Bitmap layer = Layer();
  ASSERT_TRUE(layer);
  EXPECT_EQ(layer.Width(), 8u);
  EXPECT_EQ(layer.Height(), 8u);
  Bitmap out = Apply();
  EXPECT_EQ(PixelAt(out.get(), 10, 10), (Pixel{255, 0, 0}));
  EXPECT_EQ(PixelAt(out.get(), 17, 17), (Pixel{255, 0, 0}));
  EXPECT_EQ(PixelAt(out.get(), 18, 17), kGrey);
  EXPECT_EQ(PixelAt(out.get(), 9, 10), kGrey);
}

TEST_F(TextWatermarkTest, AlignmentPlacesLinesInTheBox) {
  settings_.TextPadding = 3;
  struct Case {
    int alignment, expected;
  };
  // On a 100-wide box, a 50-wide line starts at the padding of 3 on the left, at (100 - 50) / 2 =
  // 25 when centred, and at 100 - 50 - 3 = 47 on the right. Alignment 7 gives 0.
  const Case cases[] = {{0, 3}, {1, 25}, {2, 47}, {7, 0}};
  for (const Case& c : cases) {
    settings_.TextAlignment = static_cast<int8_t>(c.alignment);
    EXPECT_EQ(AlignLineX(50, 100, settings_), c.expected) << c.alignment;
  }
  settings_.TextAlignment = 1;
  EXPECT_EQ(AlignLineX(51, 100, settings_), 25);  // 24.5 rounds away from zero
}

// The columns that hold text pixels (any colour but the background) in the
// rows [y0, y1) of a layer.
std::pair<int, int> InkColumns(FIBITMAP* layer, int y0, int y1, Pixel back) {
  // The starting values mean a range with no ink returns first greater than last, which the
  // callers' ASSERT_GE checks catch.
  int first = 1 << 20, last = -1;
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < static_cast<int>(FreeImage_GetWidth(layer)); ++x)
      if (PixelAt(layer, x, y) != back) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
  return {first, last};
}

TEST_F(TextWatermarkTest, CentredLinesOfDifferentWidthsShareTheirMiddle) {
  OpaqueRedBox();
  settings_.TextPadding = 5;
  settings_.TextAlignment = 1;
  settings_.WatermarkText = "ii%EOL%MMMMMMMM";
  Bitmap layer = Layer();
  ASSERT_TRUE(layer);
  const int w = static_cast<int>(layer.Width());
  const int h = static_cast<int>(layer.Height());
  // Each half of the layer holds one of the two lines, so each half's ink span belongs to a single
  // line.
  auto [a0, a1] = InkColumns(layer.get(), 0, h / 2, {255, 0, 0, 255});
  auto [b0, b1] = InkColumns(layer.get(), h / 2, h, {255, 0, 0, 255});
  ASSERT_GE(a1, a0);
  ASSERT_GE(b1, b0);
  EXPECT_NEAR((a0 + a1) / 2.0, w / 2.0, 3.0);
  EXPECT_NEAR((b0 + b1) / 2.0, w / 2.0, 3.0);
  // The two i's take less than a third of the width of eight M's, so both lines really differ in
  // width while sharing their middle.
  EXPECT_LT(a1 - a0, (b1 - b0) / 3);
}

TEST_F(TextWatermarkTest, SingleRightAlignedLineStartsAtThePadding) {
  OpaqueRedBox();
  settings_.TextPadding = 6;
  settings_.TextAlignment = 2;
  Bitmap layer = Layer();
  // A single line makes the box exactly the line plus 6 on each side, so right alignment leaves no
  // slack. The first ink may sit up to 3 pixels past the padding, where the glyph starts.
  ASSERT_EQ(layer.Width(), static_cast<unsigned>(line_.width + 12));
  auto [first, last] = InkColumns(layer.get(), 0, layer.Height(), {255, 0, 0, 255});
  EXPECT_GE(first, 6);
  EXPECT_LE(first, 9);
  EXPECT_LE(last, line_.width + 6);
}

TEST_F(TextWatermarkTest, DefaultsGiveWhiteTextOnAPracticallyInvisibleBox) {
  Bitmap out = Apply();
  Bitmap layer = Layer();
  const int w = static_cast<int>(layer.Width());
  const int h = static_cast<int>(layer.Height());
  int white = 0;
  // At the default bottom right place, 10 pixels in, the box spans these rows and columns. Each
  // pixel there is either pure white text or within 1 of grey, so the box barely shows.
  for (int y = 480 - 10 - h; y < 470; ++y)
    for (int x = 640 - 10 - w; x < 630; ++x) {
      Pixel p = PixelAt(out.get(), x, y);
      if (p == Pixel{255, 255, 255}) {
        ++white;
      } else {
        EXPECT_TRUE(test::Near(p, kGrey, 1)) << x << "," << y << " " << p;
      }
    }
  EXPECT_GT(white, 20);
  EXPECT_EQ(PixelAt(out.get(), 0, 0), kGrey);
}

// Raster text at half opacity is blended into the opaque black box. The layer stays fully opaque,
// with only two red values: 0 for the box and about 128 for the text.
TEST_F(TextWatermarkTest, RasterTextAtHalfOpacityOverAnOpaqueBoxStaysOpaque) {
  settings_.FontColor = "FFFFFF";
  settings_.BackColor = "000000";
  settings_.BackOpacity = 255;
  settings_.TextOpacity = 128;
  Bitmap layer = Layer();
  std::set<int> alphas, reds;
  for (unsigned y = 0; y < layer.Height(); ++y)
    for (unsigned x = 0; x < layer.Width(); ++x) {
      Pixel p = PixelAt(layer.get(), x, y);
      alphas.insert(p.a);
      reds.insert(p.r);
    }
  EXPECT_EQ(alphas, std::set<int>{255});
  ASSERT_EQ(reds.size(), 2u);
  EXPECT_EQ(*reds.begin(), 0);
  EXPECT_NEAR(*reds.rbegin(), 128, 1);
}

// Antialiased text over a box at alpha 64. Corner pixel 1, 1 lies in the padding and shows the
// pure box colour. Glyph interiors are fully opaque, and the glyph edges have alpha between the
// box's and 255.
TEST_F(TextWatermarkTest, VectorTextBlendsTextAndBackgroundByTheirOpacities) {
  settings_.TextAntialiasing = 1;
  settings_.BackColor = "0000FF";
  settings_.BackOpacity = 64;
  settings_.TextOpacity = 255;
  settings_.TextPadding = 4;
  Bitmap layer = Layer();
  ASSERT_TRUE(layer);
  EXPECT_EQ(layer.Width(), static_cast<unsigned>(line_.width + 8));
  EXPECT_EQ(PixelAt(layer.get(), 1, 1), (Pixel{0, 0, 255, 64}));
  bool opaque_text = false, partial = false;
  for (unsigned y = 0; y < layer.Height(); ++y)
    for (unsigned x = 0; x < layer.Width(); ++x) {
      Pixel p = PixelAt(layer.get(), x, y);
      opaque_text |= p == Pixel{255, 255, 255, 255};
      partial |= p.a > 64 && p.a < 255;
    }
  EXPECT_TRUE(opaque_text);
  EXPECT_TRUE(partial);

  // At text opacity 0 the text leaves no mark, so every pixel is the bare box colour.
  settings_.TextOpacity = 0;
  Bitmap faint = Layer();
  for (unsigned y = 0; y < faint.Height(); ++y)
    for (unsigned x = 0; x < faint.Width(); ++x)
      EXPECT_EQ(PixelAt(faint.get(), x, y), (Pixel{0, 0, 255, 64}));
}

TEST_F(TextWatermarkTest, BoxIsPlacedByPositionOffsetsAndFrameBoundary) {
  OpaqueRedBox();
  Bitmap layer = Layer();
  const int w = static_cast<int>(layer.Width());
  const int h = static_cast<int>(layer.Height());
  Bitmap out = Apply();
  // The box's top-left corner sits at 640 - 10 - w, 480 - 10 - h, so the pixels just left of it
  // and just above it stay grey.
  EXPECT_EQ(PixelAt(out.get(), 630 - w, 470 - h), (Pixel{255, 0, 0}));
  EXPECT_EQ(PixelAt(out.get(), 629 - w, 470 - h), kGrey);
  EXPECT_EQ(PixelAt(out.get(), 630 - w, 469 - h), kGrey);
  EXPECT_EQ(PixelAt(out.get(), 630, 470), kGrey);

  // With a 10-pixel frame size and TextBoundary on, the room ends at 630 and 470, and the box
  // moves 10 more pixels in.
  settings_.DoFrame = 2;  // the room shrinks even though no frame is drawn
  settings_.SolidLeft = settings_.SolidRight = settings_.SolidTop = settings_.SolidBottom = 10;
  settings_.TextBoundary = 1;
  Bitmap inside = Apply();
  EXPECT_EQ(PixelAt(inside.get(), 620 - w, 460 - h), (Pixel{255, 0, 0}));
  EXPECT_EQ(PixelAt(inside.get(), 619 - w, 460 - h), kGrey);
  EXPECT_EQ(PixelAt(inside.get(), 620, 460), kGrey);
}

TEST_F(TextWatermarkTest, WideBoxIsCroppedToTheRoomAndCentredAfterwards) {
  OpaqueRedBox();
  settings_.FontSize = 60;
  ASSERT_TRUE(LoadWatermarkFont(settings_, decor_));
  settings_.WatermarkText = "A very wide watermark text that overflows";
  ASSERT_GT(Layer().Width(), 640u);
  // Position 4 centres the box. It is first cropped to a room of 640 - 10 = 630 columns and then
  // centred, giving (640 - 630) / 2 = 5, so it spans 5..634 on row 240.
  settings_.TextPosition = 4;
  Bitmap out = Apply();
  const int y = 240;
  EXPECT_EQ(PixelAt(out.get(), 4, y), kGrey);
  EXPECT_NE(PixelAt(out.get(), 5, y), kGrey);
  EXPECT_NE(PixelAt(out.get(), 634, y), kGrey);
  EXPECT_EQ(PixelAt(out.get(), 635, y), kGrey);
}

TEST_F(TextWatermarkTest, RotationBy90TurnsTheBoxOnItsSide) {
  OpaqueRedBox();
  settings_.TextRotation = 90;
  settings_.TextPosition = 0;
  Bitmap layer = Layer();
  const int w = static_cast<int>(layer.Width());
  const int h = static_cast<int>(layer.Height());
  // A quarter turn swaps the layer's width and height.
  Bitmap turned = RotateWatermark(std::move(layer), 90);
  EXPECT_EQ(turned.Width(), static_cast<unsigned>(h));
  EXPECT_EQ(turned.Height(), static_cast<unsigned>(w));
  Bitmap out = Apply();
  // At position 0 the turned box covers h columns from 10 and w rows from 10.
  EXPECT_EQ(PixelAt(out.get(), 10, 10), (Pixel{255, 0, 0}));
  EXPECT_EQ(PixelAt(out.get(), 10, 10 + w - 1), (Pixel{255, 0, 0}));
  EXPECT_EQ(PixelAt(out.get(), 10, 10 + w), kGrey);
  EXPECT_EQ(PixelAt(out.get(), 10 + h, 10), kGrey);
}

// A file never goes out without the text it was to carry.
TEST_F(TextWatermarkTest, NoFontFailsTheImageAndNoSwitchLeavesItAlone) {
  OpaqueRedBox();
  decor_.font.reset();
  // Without a font, the image fails with a reason instead of going out with no text.
  EXPECT_FALSE(Apply(64, 48));
  EXPECT_EQ(failure_, "the watermark font is not loaded");
  failure_.clear();
  settings_.DoWatermark = 0;
  // With the watermark switched off, the image comes back as given, still 32 bits. An empty input
  // gives an empty result but sets no failure.
  EXPECT_EQ(ApplyWatermark(test::SolidBitmap(8, 8, 32, kGrey), settings_, run_, file_, decor_, 8, 8,
                           failure_)
                .Bpp(),
            32u);
  EXPECT_FALSE(ApplyWatermark(Bitmap(), settings_, run_, file_, decor_, 8, 8, failure_));
  EXPECT_EQ(failure_, "");
}

// Cairo draws no surface above 32767 pixels a side, and the layer must fit
// the memory budget beside the image: beyond either, the file fails with the
// reason instead of going out without its text. The font, line and length
// limits are found before the text is laid out at all.
TEST_F(TextWatermarkTest, TextBeyondWhatALayerCanHoldFailsWithItsReason) {
  // 12000 repeats of 9 characters make the 108000-character line, and 40000 %eol% give 40001
  // lines.
  std::string long_text;
  for (int i = 0; i < 12000; ++i) long_text += "abcdefgh ";
  std::string many_lines;
  for (int i = 0; i < 40000; ++i) many_lines += "%eol%";
  struct Case {
    const char* name;
    std::string text;
    int points;
    int padding;
    int megabytes;
    std::string reason;
  };
  const std::string side = "more than the 32767 pixels a side a watermark can have";
  // The reasons show 100000 points as 133333 pixels and 14 points as 19. A padding of 1 << 30 on
  // both sides passes the int range, and the size is reported as 2147483647. The budget case
  // allows only 1 MB for a 700-point "Hello".
  const Case cases[] = {
      {"font of 100000 points", "Hi", 100000, 10, 1024,
       "the watermark font is 133333 pixels high, " + side},
      {"1600 characters at 40 points", std::string(1600, 'W'), 40, 10, 1024,
       "the watermark text would be "},
      {"108 KB of text", long_text, 14, 10, 1024,
       "a line of the watermark text has 108000 characters at 19 pixels, " + side},
      {"40001 lines", many_lines, 14, 10, 1024, "the watermark text has 40001 lines, " + side},
      {"padding near the integer limit", "Hi", 14, 1 << 30, 1024,
       "the watermark text would be 2147483647 x 2147483647 pixels, " + side},
      {"a layer beyond the budget", "Hello", 700, 10, 1, "drawing the watermark text needs "},
  };
  for (const Case& c : cases) {
    settings_.WatermarkText = c.text;
    settings_.FontSize = c.points;
    settings_.TextPadding = c.padding;
    settings_.MaxMemory = c.megabytes;
    // The font is reloaded for each case because its size changes from case to case.
    ASSERT_TRUE(LoadWatermarkFont(settings_, decor_)) << c.name;
    failure_.clear();
    EXPECT_FALSE(Layer()) << c.name;
    EXPECT_NE(failure_.find(c.reason), std::string::npos) << c.name << ": " << failure_;
    failure_.clear();
    // Apply must fail with the same reason as Layer, so the limit holds on the path that files
    // take too.
    EXPECT_FALSE(Apply()) << c.name;
    EXPECT_NE(failure_.find(c.reason), std::string::npos) << c.name << ": " << failure_;
  }
  // Within the limits a large text is drawn, and cropped to the image.
  settings_.WatermarkText = std::string(100, 'W');
  settings_.FontSize = 40;
  settings_.TextPadding = 10;
  settings_.MaxMemory = 1024;
  ASSERT_TRUE(LoadWatermarkFont(settings_, decor_));
  failure_.clear();
  EXPECT_GT(Layer().Width(), 640u);
  EXPECT_TRUE(Apply());
  EXPECT_EQ(failure_, "");
}

TEST_F(TextWatermarkTest, MacrosTakeEachFilesOwnValues) {
  settings_.WatermarkText = "%FileName% %width%x%HEIGHT%%eol%%n%";
  file_.fileCounter = 7;
  // %FileName% gives the name without folder or extension, and %width% and %HEIGHT% give the
  // result size in any letter case. %n% pads the counter to five digits, so 7 becomes 00007, while
  // %eol% is kept for the line split.
  EXPECT_EQ(ExpandWatermarkText(settings_, run_, file_), "photo 640x480%eol%00007");
  FileJob other = file_;
  other.inputPath = "/in/other.psd";
  other.resultWidth = 300;
  other.resultHeight = 200;
  // A copy with another path and size gives its own values, so nothing from the first file stays
  // cached.
  EXPECT_EQ(ExpandWatermarkText(settings_, run_, other), "other 300x200%eol%00007");
}

TEST_F(TextWatermarkTest, TextsWithoutMacrosStayAsTyped) {
  for (const char* text : {"Plain text", "100% sure", "%unknown% macro", "%width"}) {
    settings_.WatermarkText = text;
    // A lone percent sign, an unknown name or an unclosed macro all pass through unchanged.
    EXPECT_EQ(ExpandWatermarkText(settings_, run_, file_), text);
  }
  // A value that looks like a macro is not expanded again.
  file_.inputPath = "/in/%width%.psd";
  settings_.WatermarkText = "%filename%";
  // Expansion runs once, so a file named %width% shows that name as typed.
  EXPECT_EQ(ExpandWatermarkText(settings_, run_, file_), "%width%");
}

}  // namespace
}  // namespace pictavo
