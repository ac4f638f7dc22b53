/*
 * Prepares the watermark resources that a run shares: a font description or a decoded picture
 * layer, kept in DecorResources. OpenDecorResources chooses between them by DoWatermark, 1 for the
 * font and 2 for the picture, and turns a failure into a reason text. Each opener clears its slot
 * first, so a failed open leaves that slot empty.
 */
#include "decor/decor_resources.h"
#include "decor/decor_drawing.h"

#include <cmath>
#include <memory>

#include "decor/image_watermark.h"
#include "decor/watermark_font.h"

namespace pictavo {

// Converts points to pixels at 96 per 72: 12 points give 16 pixels and 9 points give 12.
int FontPixelSize(int points) {
  return static_cast<int>(std::lround(points * 96.0 / 72.0));
}

bool OpenWatermarkFont(const Settings& settings, DecorResources& decor) {
  decor.font.reset();
  std::optional<std::string> family = gfx::ResolveFontFamily(settings.WatermarkFont);
  const int pixels = FontPixelSize(settings.FontSize);
  // An unresolved family, or a size that rounds below one pixel such as 0 points, leaves the font
  // empty and returns false.
  if (!family || pixels < 1) return false;

  auto font = std::make_shared<WatermarkFont>();
  font->spec.family = *family;
  font->spec.pixel_size = pixels;
  // FontStyle 1 is bold, 2 is italic and 3 is both; FontEffect 1 underlines and 2 strikes out.
  font->spec.bold = settings.FontStyle == 1 || settings.FontStyle == 3;
  font->spec.italic = settings.FontStyle == 2 || settings.FontStyle == 3;
  font->spec.underline = settings.FontEffect == 1;
  font->spec.strikeout = settings.FontEffect == 2;
  decor.font = std::move(font);
  return true;
}

std::string OpenWatermarkPicture(const Settings& settings, DecorResources& decor) {
  decor.picture.reset();
  std::string failure;
  Bitmap layer = LoadPictureLayer(settings, failure);
  // An empty reason is replaced so that a failure always comes back as non-empty text.
  if (!layer) return failure.empty() ? "the watermark picture could not be loaded" : failure;
  decor.picture = std::make_shared<const Bitmap>(std::move(layer));
  return {};
}

std::string OpenDecorResources(const Settings& settings, DecorResources& decor) {
  // Any DoWatermark other than 1 or 2 loads nothing and returns an empty text.
  if (settings.DoWatermark == 1 && !OpenWatermarkFont(settings, decor))
    return "the watermark font could not be loaded";
  if (settings.DoWatermark == 2) {
    const std::string why = OpenWatermarkPicture(settings, decor);
    if (!why.empty()) return "the watermark picture cannot be used: " + why;
  }
  return {};
}

}  // namespace pictavo
