/*
 * Turns one band of planar PSD rows into a FreeImage bitmap and runs the row-local steps on it.
 * BandBitmap allocates either an 8-bit grey bitmap with an identity palette or a 24-bit one.
 * FillRows then interleaves the planes into bottom-up scanlines, scaling 16-bit samples through
 * the DeepLevels table, which is built once. ApplyRowSteps chains colour adjustment, greyscale,
 * threshold and output depth in that order, and each step takes the band it is given.
 */
#include "pipeline/streaming/band_steps.h"

#include <array>
#include <cstring>

#include "pipeline/colour.h"
#include "pipeline/output_depth.h"

namespace pictavo {
namespace {

// 8-bit levels of 16-bit samples, indexed by the two bytes of a big-endian
// sample as this machine reads them: (v * 255 + 32767) / 65535, the rounding
// of the whole-image scaling.
const std::array<uint8_t, 65536>& DeepLevels() {
  // A function-local static is initialised once, even when the decoding thread and another thread
  // reach it together.
  static const std::array<uint8_t, 65536> levels = [] {
    std::array<uint8_t, 65536> table{};
    for (uint32_t raw = 0; raw < 65536; ++raw) {
      // Each table index is the native reading of the big-endian byte pair, so Scale16 copies two
      // bytes with no swap. For example, on a little-endian machine the value 0x1234 is stored at
      // index 0x3412.
      const uint8_t bytes[2] = {static_cast<uint8_t>(raw >> 8), static_cast<uint8_t>(raw)};
      uint16_t index;
      std::memcpy(&index, bytes, 2);
      // raw * 255 is at most about 16.7 million, which fits in 32 bits. For example, 257 gives 1,
      // 128 gives 0 and 65535 gives 255.
      table[index] = static_cast<uint8_t>((raw * 255 + 32767) / 65535);
    }
    return table;
  }();
  return levels;
}

uint8_t Scale16(const uint8_t* at, const std::array<uint8_t, 65536>& levels) {
  uint16_t index;
  std::memcpy(&index, at, 2);
  return levels[index];
}

// One row of samples, 8 bits as they are or 16 bits scaled, into every
// `step`-th byte of `out`.
template <bool kDeep>
void Spread(const uint8_t* in, uint32_t width, uint8_t* out, unsigned step) {
  const std::array<uint8_t, 65536>& levels = DeepLevels();
  for (uint32_t x = 0; x < width; ++x, out += step)
    *out = kDeep ? Scale16(in + 2 * x, levels) : in[x];
}

template <bool kDeep>
void FillRows(FIBITMAP* dib, const uint8_t* const* planes, unsigned channels, uint32_t width,
              uint32_t rows) {
  // row_bytes is 64-bit so that y * row_bytes cannot overflow for wide bands.
  const uint64_t row_bytes = uint64_t{width} * (kDeep ? 2 : 1);
  for (uint32_t y = 0; y < rows; ++y) {
    // WriteBand reads the scanlines from height - 1 down, which undoes this reversal.
    BYTE* out = FreeImage_GetScanLine(dib, static_cast<int>(rows - 1 - y));  // bottom-up
    if (channels == 1) {
      Spread<kDeep>(planes[0] + y * row_bytes, width, out, 1);
      continue;
    }
    const uint8_t* red = planes[0] + y * row_bytes;
    const uint8_t* green = planes[1] + y * row_bytes;
    const uint8_t* blue = planes[2] + y * row_bytes;
    if constexpr (!kDeep) {
      for (uint32_t x = 0; x < width; ++x, out += 3) {
        // The FI_RGBA_ indices give this platform's byte order within a 24-bit pixel.
        out[FI_RGBA_RED] = red[x];
        out[FI_RGBA_GREEN] = green[x];
        out[FI_RGBA_BLUE] = blue[x];
      }
    } else {
      const std::array<uint8_t, 65536>& levels = DeepLevels();
      for (uint32_t x = 0; x < width; ++x, out += 3) {
        out[FI_RGBA_RED] = Scale16(red + 2 * x, levels);
        out[FI_RGBA_GREEN] = Scale16(green + 2 * x, levels);
        out[FI_RGBA_BLUE] = Scale16(blue + 2 * x, levels);
      }
    }
  }
}

}  // namespace

Bitmap BandBitmap(const PsdHeader& header, const uint8_t* const* planes, uint32_t rows) {
  const bool grey = header.mode == static_cast<uint16_t>(PsdColourMode::kGreyscale);
  const uint32_t width = header.width;
  Bitmap band(FreeImage_Allocate(static_cast<int>(width), static_cast<int>(rows), grey ? 8 : 24));
  // A failed allocation returns the null Bitmap, and ApplyRowSteps' caller checks for it.
  if (!band) return band;
  if (grey) {
    // The identity grey palette makes the bitmap read as FIC_MINISBLACK, which is the kind Matches
    // expects for grey bands.
    RGBQUAD* palette = FreeImage_GetPalette(band.get());
    for (int i = 0; i < 256; ++i)
      palette[i].rgbRed = palette[i].rgbGreen = palette[i].rgbBlue = static_cast<BYTE>(i);
  }
  if (header.depth == 16) {
    FillRows<true>(band.get(), planes, grey ? 1 : 3, width, rows);
  } else {
    FillRows<false>(band.get(), planes, grey ? 1 : 3, width, rows);
  }
  return band;
}

Bitmap ApplyRowSteps(Bitmap band, const Settings& settings, std::string_view output_key,
                     int output_bpp) {
  band = ApplyColorAdjustment(std::move(band), settings);
  band = ApplyGreyscale(std::move(band), settings);
  band = ApplyThreshold(std::move(band), settings);
  // The output depth comes last, so the band reaches the JPEG writer at the depth its markers were
  // found for.
  return ConvertToOutputDepth(std::move(band), output_key, output_bpp);
}

}  // namespace pictavo
