#include "decor/watermark.h"
#include "decor/decor_drawing.h"

#include "decor/placement.h"
#include "decor/text_watermark.h"
#include "image/bitmap_costs.h"

namespace pictavo {

Bitmap DrawWatermark(Bitmap image, const Settings& settings, const RunState& run,
                     const FileJob& file, const DecorResources& decor, int width, int height,
                     std::string& failure) {
  if (!image || (settings.DoWatermark != 1 && settings.DoWatermark != 2)) return image;
  if (image.Bpp() != 24) image = Bitmap(FreeImage_ConvertTo24Bits(image.get()));
  if (!image) return image;
  // The canvas must match the image for the composite; the bitmap's own size
  // wins should the caller's figures disagree with it.
  if (width != static_cast<int>(image.Width()) || height != static_cast<int>(image.Height())) {
    width = static_cast<int>(image.Width());
    height = static_cast<int>(image.Height());
  }

  Bitmap layer;
  WatermarkPlacement placement;
  if (settings.DoWatermark == 1) {
    placement = TextPlacement(settings);
    layer = BuildTextLayer(settings, run, file, decor.font.get(),
                           BitmapBytes(image.Width(), image.Height(), 24), failure);
    if (!layer) return failure.empty() ? std::move(image) : Bitmap();  // or nothing to draw
    layer = RotateWatermark(std::move(layer), placement.rotation);
  } else {
    // The held layer is turned already; each file crops its own copy.
    placement = ImagePlacement(settings);
    if (!decor.picture || !*decor.picture) {
      failure = "the watermark picture is not loaded";
      return Bitmap();
    }
    layer = Bitmap(FreeImage_Clone(decor.picture->get()));
  }
  if (!layer) {
    failure = "the watermark layer could not be made";
    return Bitmap();
  }

  const Room room = WatermarkRoom(settings, placement, width, height);
  // Offsets at or past the room's far edges leave no place to draw in.
  if (int64_t{room.width} - placement.x_offset <= 0 ||
      int64_t{room.height} - placement.y_offset <= 0)
    return image;
  layer = FitWatermark(std::move(layer), room, placement);
  if (!layer) {
    failure = "the watermark could not be cropped to the image";
    return Bitmap();
  }
  const Point at = PlaceWatermark(room, placement, static_cast<int>(layer.Width()),
                                  static_cast<int>(layer.Height()));
  return CompositeLayer(std::move(image), layer, width, height, at);
}

}  // namespace pictavo
