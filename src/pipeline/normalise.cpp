/*
 * Turns FreeImage bitmaps of more than 8 bits per channel into 8-bit ones. ScaleDeepExactly picks
 * a per-pixel conversion by image type and hands it to Fill, which gets a same-sized bitmap from
 * Allocate and runs the conversion over every scanline. The other functions replace the image
 * through ConvertWith and FreeImage's own converters. To24Bits tries FreeImage's direct conversion
 * first and takes a longer route only for the types that conversion refuses.
 */
#include "pipeline/normalise.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "image/bitmap_convert.h"
#include "pipeline/drago_tone_map.h"

namespace pictavo {
namespace {

uint8_t Scale16(uint16_t v) {
  // Rounds to the nearest level by adding 32767 before dividing. For example, 128 gives (32640 +
  // 32767) / 65535 = 0, 129 gives 1, and 65535 gives 255. The largest sum, about 16.7 million,
  // fits in 32 bits.
  return static_cast<uint8_t>((uint32_t{v} * 255 + 32767) / 65535);
}

// The sRGB curve over a linear value, clamped, as an 8-bit level.
uint8_t EncodeLinear(float v) {
  // The negated test also sends NaN and negative values to 0, which a plain `v <= 0` would not do
  // for NaN.
  if (!(v > 0)) return 0;  // also NaN
  if (v >= 1) return 255;
  // The sRGB curve. For example, 0.5 gives 1.055 * 0.5^(1/2.4) - 0.055 ≈ 0.7354, which times 255
  // rounds to 188.
  const double e = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
  return static_cast<uint8_t>(std::lround(e * 255));
}

uint8_t Alpha(float v) {
  // Clamped to 0..1 and scaled without a curve, because alpha is coverage.
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

Bitmap Allocate(FIBITMAP* like, unsigned bpp) {
  Bitmap out(FreeImage_Allocate(static_cast<int>(FreeImage_GetWidth(like)),
                                static_cast<int>(FreeImage_GetHeight(like)),
                                static_cast<int>(bpp)));
  if (!out) return out;
  // Fill asks for 8 bits only for grey sources, so palette entry i is set to grey level i.
  if (bpp == 8) {
    RGBQUAD* palette = FreeImage_GetPalette(out.get());
    for (int i = 0; i < 256; ++i)
      palette[i].rgbRed = palette[i].rgbGreen = palette[i].rgbBlue = static_cast<BYTE>(i);
  }
  // The copy keeps the source's resolution.
  FreeImage_SetDotsPerMeterX(out.get(), FreeImage_GetDotsPerMeterX(like));
  FreeImage_SetDotsPerMeterY(out.get(), FreeImage_GetDotsPerMeterY(like));
  return out;
}

// Fills `out` row by row: `pixel(source row, x, destination row)`.
template <typename Pixel>
Bitmap Fill(FIBITMAP* from, unsigned bpp, Pixel pixel) {
  Bitmap out = Allocate(from, bpp);
  if (!out) return out;
  const unsigned width = FreeImage_GetWidth(from);
  // Source and destination have the same size, so row y maps to row y.
  for (unsigned y = 0; y < FreeImage_GetHeight(from); ++y) {
    const BYTE* src = FreeImage_GetScanLine(from, y);
    BYTE* dst = FreeImage_GetScanLine(out.get(), y);
    for (unsigned x = 0; x < width; ++x) pixel(src, x, dst);
  }
  return out;
}

}  // namespace

Bitmap ScaleDeepExactly(Bitmap image) {
  if (!image) return image;
  FIBITMAP* dib = image.get();
  switch (FreeImage_GetImageType(dib)) {
    case FIT_UINT16:
      return Fill(dib, 8, [](const BYTE* s, unsigned x, BYTE* d) {
        d[x] = Scale16(reinterpret_cast<const uint16_t*>(s)[x]);
      });
    case FIT_RGB16:
      return Fill(dib, 24, [](const BYTE* s, unsigned x, BYTE* d) {
        const FIRGB16& p = reinterpret_cast<const FIRGB16*>(s)[x];
        // The FI_RGBA_* offsets put each byte in FreeImage's byte order for the platform.
        d[3 * x + FI_RGBA_RED] = Scale16(p.red);
        d[3 * x + FI_RGBA_GREEN] = Scale16(p.green);
        d[3 * x + FI_RGBA_BLUE] = Scale16(p.blue);
      });
    case FIT_RGBA16:
      return Fill(dib, 32, [](const BYTE* s, unsigned x, BYTE* d) {
        const FIRGBA16& p = reinterpret_cast<const FIRGBA16*>(s)[x];
        d[4 * x + FI_RGBA_RED] = Scale16(p.red);
        d[4 * x + FI_RGBA_GREEN] = Scale16(p.green);
        d[4 * x + FI_RGBA_BLUE] = Scale16(p.blue);
        d[4 * x + FI_RGBA_ALPHA] = Scale16(p.alpha);
      });
    case FIT_FLOAT:
      return Fill(dib, 8, [](const BYTE* s, unsigned x, BYTE* d) {
        d[x] = EncodeLinear(reinterpret_cast<const float*>(s)[x]);
      });
    case FIT_RGBF:
      return Fill(dib, 24, [](const BYTE* s, unsigned x, BYTE* d) {
        const FIRGBF& p = reinterpret_cast<const FIRGBF*>(s)[x];
        d[3 * x + FI_RGBA_RED] = EncodeLinear(p.red);
        d[3 * x + FI_RGBA_GREEN] = EncodeLinear(p.green);
        d[3 * x + FI_RGBA_BLUE] = EncodeLinear(p.blue);
      });
    case FIT_RGBAF:
      return Fill(dib, 32, [](const BYTE* s, unsigned x, BYTE* d) {
        const FIRGBAF& p = reinterpret_cast<const FIRGBAF*>(s)[x];
        d[4 * x + FI_RGBA_RED] = EncodeLinear(p.red);
        d[4 * x + FI_RGBA_GREEN] = EncodeLinear(p.green);
        d[4 * x + FI_RGBA_BLUE] = EncodeLinear(p.blue);
        d[4 * x + FI_RGBA_ALPHA] = Alpha(p.alpha);  // coverage, not light
      });
    // 8-bit bitmaps and any type without a case come back unchanged.
    default:
      return image;
  }
}

Bitmap NormaliseGrey(Bitmap image) {
  if (!image) return image;
  const FREE_IMAGE_COLOR_TYPE type = FreeImage_GetColorType(image.get());
  if (type != FIC_MINISWHITE && type != FIC_MINISBLACK) return image;
  // A standard greyscale bitmap would only be copied.
  if (FreeImage_GetImageType(image.get()) == FIT_BITMAP) return image;
  return ConvertWith(std::move(image),
                     [](FIBITMAP* dib) { return FreeImage_ConvertToStandardType(dib, TRUE); });
}

Bitmap ToneMapDeepColour(Bitmap image) {
  if (!image || image.Bpp() <= 32) return image;
  // Fixed constants; gamma 1.0, not FreeImage's suggested 2.2. The table
  // version of the operator takes a fifth of the time; FreeImage's own
  // takes the images it leaves.
  return ConvertWith(std::move(image), [](FIBITMAP* dib) {
    // The table version is tried first. FreeImage's operator runs only when it returns null.
    if (FIBITMAP* mapped = DragoToneMap(dib)) return mapped;
    return FreeImage_TmoDrago03(dib, 1.0, 0.0);
  });
}

Bitmap To24Bits(Bitmap image) {
  if (!image) return image;
  // A null result from the direct conversion falls through to the type switch.
  if (FIBITMAP* direct = FreeImage_ConvertTo24Bits(image.get())) return Bitmap(direct);
  switch (FreeImage_GetImageType(image.get())) {
    case FIT_UINT16:
    case FIT_INT16:
    case FIT_UINT32:
    case FIT_INT32:
    case FIT_FLOAT:
    case FIT_DOUBLE:
      // Two steps: first scaled linearly to 8-bit grey, then widened to 24 bits.
      image = ConvertWith(std::move(image),
                          [](FIBITMAP* dib) { return FreeImage_ConvertToStandardType(dib, TRUE); });
      return ConvertWith(std::move(image),
                         [](FIBITMAP* dib) { return FreeImage_ConvertTo24Bits(dib); });
    case FIT_RGBF:
    case FIT_RGBAF:
      return ToneMapDeepColour(std::move(image));
    // Any other type, such as complex data, gives a missing image.
    default:
      return Bitmap();
  }
}

}  // namespace pictavo
