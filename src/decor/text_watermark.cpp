#include "decor/text_watermark.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "decor/color_value.h"
#include "decor/decor_colors.h"
#include "decor/placement.h"
#include "decor/watermark_font.h"
#include "formats/picture_check.h"
#include "formats/pixel_budget.h"
#include "gfx/compose.h"
#include "gfx/flood_fill.h"
#include "gfx/layer_transfer.h"
#include "gfx/shapes.h"
#include "image/bitmap_costs.h"
#include "platform/ascii_text.h"
#include "settings/file_macros.h"

namespace pictavo {
namespace {

constexpr std::string_view kLineBreak = "%eol%";

// The parts of the text between its "%eol%" separators (any letter case);
// empty parts count.
std::vector<std::string> SplitLines(std::string_view text) {
  const std::string lower = LowerAscii(text);
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t at = lower.find(kLineBreak); at != std::string::npos;
       at = lower.find(kLineBreak, start)) {
    lines.emplace_back(text.substr(start, at - start));
    start = at + kLineBreak.size();
  }
  lines.emplace_back(text.substr(start));
  return lines;
}

int Clamp255(int value) {
  return std::clamp(value, 0, 255);
}

int ClampToInt(int64_t value) {
  return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

// Characters of UTF-8 text: every byte that does not continue a sequence.
uint64_t CharacterCount(std::string_view text) {
  return static_cast<uint64_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

const std::string kSideLimit =
    "more than the " + std::to_string(kLargestLayerSide) + " pixels a side a watermark can have";

// Why text in this font cannot make a layer, found before it is measured.
std::string CheckTextLimits(const std::vector<std::string>& lines, const gfx::FontSpec& font) {
  const uint64_t pixels = static_cast<uint64_t>(std::max(font.pixel_size, 1));
  if (pixels > kLargestLayerSide)
    return "the watermark font is " + std::to_string(pixels) + " pixels high, " + kSideLimit;
  if (lines.size() > kLargestLayerSide)
    return "the watermark text has " + std::to_string(lines.size()) + " lines, " + kSideLimit;
  // No font draws sixteen characters in less than its size: longer lines
  // cannot fit, and would only cost the text layout its time and memory.
  for (const std::string& line : lines) {
    const uint64_t characters = CharacterCount(line);
    if (characters * pixels > 16 * uint64_t{kLargestLayerSide})
      return "a line of the watermark text has " + std::to_string(characters) + " characters at " +
             std::to_string(pixels) + " pixels, " + kSideLimit;
  }
  return {};
}

// What drawing the box holds beside the image: the rasters of the box (three
// for vector text) and the layer as a bitmap, then that bitmap turned.
uint64_t DrawingBytes(const TextBox& box, const Settings& settings) {
  const uint64_t w = static_cast<uint64_t>(box.width), h = static_cast<uint64_t>(box.height);
  const uint64_t layer = BitmapBytes(w, h, 32);
  const uint64_t drawing = (settings.TextAntialiasing == 0 ? 2 : 3) * layer;
  const int angle = TextPlacement(settings).rotation;
  if (angle < 1 || angle > 359) return drawing;
  return std::max(drawing, layer + GrowingRotationCost(w, h, 32, angle).beside_bytes);
}

// Raster text: the box is filled with the background colour and opacity,
// and each glyph pixel written as the text over it; no blending follows.
gfx::Raster DrawRasterBox(const TextBox& box, const gfx::FontSpec& font, const Settings& s) {
  gfx::Raster layer = gfx::Raster::Create(box.width, box.height);
  if (!layer) return layer;
  const gfx::Rgba text = ToRgba(ParseHexColorAlpha(s.FontColor, Clamp255(s.TextOpacity)));
  const gfx::Rgba back = ToRgba(ParseHexColorAlpha(s.BackColor, Clamp255(s.BackOpacity)));
  // The box is uniform, so a fill from any inner point covers all of it.
  gfx::FloodFill(layer, std::min(1, box.width - 1), std::min(1, box.height - 1), back);
  if (box.lines.size() == 1) {
    gfx::DrawRasterText(layer, font, box.lines[0], s.TextPadding, s.TextPadding, text, back);
    return layer;
  }
  int y = s.TextPadding;
  for (const std::string& line : box.lines) {
    const int x = AlignLineX(gfx::MeasureRasterText(font, line).width, box.width, s);
    gfx::DrawRasterText(layer, font, line, x, y, text, back);
    y += box.line_step;
  }
  return layer;
}

// Vector text: text and background are drawn opaque on rasters of their own
// and then blended onto the layer, each with its opacity.
gfx::Raster DrawVectorBox(const TextBox& box, const gfx::FontSpec& font, const Settings& s) {
  gfx::Raster background = gfx::Raster::Create(box.width, box.height);
  gfx::Raster text_box = gfx::Raster::Create(box.width, box.height);
  gfx::Raster layer = gfx::Raster::Create(box.width, box.height);
  if (!background || !text_box || !layer) return {};
  gfx::FillAll(background, ToRgba(ParseHexColorAlpha(s.BackColor, 255)));
  const gfx::Rgba text = ToRgba(ParseHexColorAlpha(s.FontColor, 255));
  if (box.lines.size() == 1) {
    gfx::DrawVectorText(text_box, font, box.lines[0], s.TextPadding, s.TextPadding, text);
  } else {
    int y = s.TextPadding;
    for (const std::string& line : box.lines) {
      // Halves round to even, as the default floating-point rounding does.
      const int width = static_cast<int>(std::nearbyint(gfx::MeasureVectorWidth(font, line)));
      gfx::DrawVectorText(text_box, font, line, AlignLineX(width, box.width, s), y, text);
      y += box.line_step;
    }
  }
  gfx::DrawBlended(layer, background, Clamp255(s.BackOpacity));
  gfx::DrawBlended(layer, text_box, Clamp255(s.TextOpacity));
  return layer;
}

}  // namespace

std::string ExpandWatermarkText(const Settings& settings, const RunState& run,
                                const FileJob& file) {
  std::string text = settings.WatermarkText;
  if (std::count(text.begin(), text.end(), '%') < 2) return text;
  // Tested against the text as typed, so that a value that happens to look
  // like a macro is not expanded again.
  const std::string typed = LowerAscii(text);
  for (std::string_view macro : FileNameMacros())
    if (typed.find(macro) != std::string::npos) text = ExpandMacro(text, macro, run, file);
  return text;
}

TextBox MeasureTextBox(std::string_view text, const gfx::FontSpec& font, const Settings& settings) {
  TextBox box;
  box.lines = SplitLines(text);
  // In 64 bits, clamped: a padding or leading near the integer limits gives
  // a box too large to draw rather than one that wraps around.
  int64_t width = 0, height = 0;
  if (box.lines.size() > 1) {
    int line_width = 10, line_height = 10;
    for (const std::string& line : box.lines) {
      gfx::TextExtent extent = gfx::MeasureRasterText(font, line);
      line_width = std::max(line_width, extent.width);
      line_height = std::max(line_height, extent.height);
    }
    const int64_t breaks = static_cast<int64_t>(box.lines.size()) - 1;
    const int64_t step = int64_t{line_height} + settings.FontLeading;
    box.line_step = ClampToInt(step);
    width = line_width;
    height = line_height + breaks * step;
  } else {
    gfx::TextExtent extent = gfx::MeasureRasterText(font, box.lines[0]);
    width = extent.width;
    height = extent.height;
    box.line_step = ClampToInt(int64_t{extent.height} + settings.FontLeading);
  }
  box.width = ClampToInt(width + 2 * int64_t{settings.TextPadding});
  box.height = ClampToInt(height + 2 * int64_t{settings.TextPadding});
  return box;
}

int AlignLineX(int line_width, int box_width, const Settings& settings) {
  switch (settings.TextAlignment) {
    case 0:
      return settings.TextPadding;
    case 1:
      return static_cast<int>(std::lround((box_width - line_width) / 2.0));  // halves away
    case 2:
      return box_width - line_width - settings.TextPadding;
    default:
      return 0;
  }
}

Bitmap BuildTextLayer(const Settings& settings, const RunState& run, const FileJob& file,
                      const WatermarkFont* font, uint64_t bytes_in_hand, std::string& failure) {
  if (font == nullptr) {
    failure = "the watermark font is not loaded";
    return {};
  }
  const std::string text = ExpandWatermarkText(settings, run, file);
  failure = CheckTextLimits(SplitLines(text), font->spec);
  if (!failure.empty()) return {};
  const TextBox box = MeasureTextBox(text, font->spec, settings);
  if (box.width <= 0 || box.height <= 0) return {};
  if (box.width > static_cast<int>(kLargestLayerSide) ||
      box.height > static_cast<int>(kLargestLayerSide)) {
    failure = "the watermark text would be " + std::to_string(box.width) + " x " +
              std::to_string(box.height) + " pixels, " + kSideLimit;
    return {};
  }
  failure = PixelBudget::Of(settings).Refusal(bytes_in_hand + DrawingBytes(box, settings),
                                              "drawing the watermark text");
  if (!failure.empty()) return {};
  gfx::Raster layer = settings.TextAntialiasing == 0 ? DrawRasterBox(box, font->spec, settings)
                                                     : DrawVectorBox(box, font->spec, settings);
  Bitmap result = gfx::LayerToBitmap(layer);
  if (!result) failure = "the watermark text could not be drawn";
  return result;
}

}  // namespace pictavo
