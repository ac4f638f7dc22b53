#include "pipeline/streaming/band_steps.h"

#include "pipeline/colour.h"
#include "pipeline/output_depth.h"

namespace pictavo {
namespace {

uint8_t Sample(const uint8_t* plane, uint64_t x, bool deep) {
  if (!deep) return plane[x];
  const uint32_t v = (uint32_t{plane[2 * x]} << 8) | plane[2 * x + 1];
  return static_cast<uint8_t>((v * 255 + 32767) / 65535);  // as the whole-image scaling rounds
}

}  // namespace

Bitmap BandBitmap(const PsdHeader& header, const uint8_t* const* planes, uint32_t rows) {
  const bool grey = header.mode == static_cast<uint16_t>(PsdColourMode::kGreyscale);
  const bool deep = header.depth == 16;
  const uint32_t width = header.width;
  Bitmap band(FreeImage_Allocate(static_cast<int>(width), static_cast<int>(rows), grey ? 8 : 24));
  if (!band) return band;
  FIBITMAP* dib = band.get();
  const uint64_t row_bytes = uint64_t{width} * (deep ? 2 : 1);
  if (grey) {
    RGBQUAD* palette = FreeImage_GetPalette(dib);
    for (int i = 0; i < 256; ++i)
      palette[i].rgbRed = palette[i].rgbGreen = palette[i].rgbBlue = static_cast<BYTE>(i);
  }
  for (uint32_t y = 0; y < rows; ++y) {
    BYTE* out = FreeImage_GetScanLine(dib, static_cast<int>(rows - 1 - y));  // bottom-up
    const uint8_t* first = planes[0] + y * row_bytes;
    if (grey) {
      for (uint32_t x = 0; x < width; ++x) out[x] = Sample(first, x, deep);
      continue;
    }
    const uint8_t* second = planes[1] + y * row_bytes;
    const uint8_t* third = planes[2] + y * row_bytes;
    for (uint32_t x = 0; x < width; ++x) {
      out[3 * x + FI_RGBA_RED] = Sample(first, x, deep);
      out[3 * x + FI_RGBA_GREEN] = Sample(second, x, deep);
      out[3 * x + FI_RGBA_BLUE] = Sample(third, x, deep);
    }
  }
  return band;
}

Bitmap ApplyRowSteps(Bitmap band, const Settings& settings, std::string_view output_key,
                     int output_bpp) {
  band = ApplyColorAdjustment(std::move(band), settings);
  band = ApplyGreyscale(std::move(band), settings);
  band = ApplyThreshold(std::move(band), settings);
  return ConvertToOutputDepth(std::move(band), output_key, output_bpp);
}

}  // namespace pictavo
