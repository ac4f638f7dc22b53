/*
 * Decodes a picture into a raster through FreeImage, either from a file whose format is detected
 * by content or from bytes in a given format. The loaded bitmap is converted to a standard bitmap
 * if needed and then to 32 bits. A 32-bit BMP with all-zero alpha is made opaque before the pixels
 * go to RasterFromBitmap32.
 */
#include "gfx/picture.h"

#include <FreeImage.h>

#include "gfx/layer_transfer.h"
#include "image/bitmap.h"

namespace pictavo::gfx {
namespace {

// A 32-bit BMP whose fourth bytes are all zero carries no alpha channel,
// only padding; such a picture is meant to be opaque.
void MakeOpaqueIfAlphaUnused(FIBITMAP* dib) {
  const unsigned width = FreeImage_GetWidth(dib);
  const unsigned height = FreeImage_GetHeight(dib);
  for (unsigned y = 0; y < height; ++y) {
    const BYTE* row = FreeImage_GetScanLine(dib, y);
    // Any nonzero alpha ends the check, so a BMP with real transparency is left as it is.
    for (unsigned x = 0; x < width; ++x)
      if (row[x * 4 + FI_RGBA_ALPHA] != 0) return;
  }
  for (unsigned y = 0; y < height; ++y) {
    BYTE* row = FreeImage_GetScanLine(dib, y);
    for (unsigned x = 0; x < width; ++x) row[x * 4 + FI_RGBA_ALPHA] = 0xFF;
  }
}

// The raster of a picture FreeImage has read as `format`.
Raster RasterOfLoaded(Bitmap loaded, FREE_IMAGE_FORMAT format) {
  if (!loaded) return {};
  // Types other than FIT_BITMAP, such as 16-bit or floating-point images, are scaled into a
  // standard 8-bit bitmap first.
  if (FreeImage_GetImageType(loaded.get()) != FIT_BITMAP)
    loaded = Bitmap(FreeImage_ConvertToStandardType(loaded.get(), TRUE));
  if (!loaded) return {};
  // This is recorded before conversion. A bitmap converted to 32 bits gets opaque alpha, so only a
  // file that was already 32-bit can carry zero padding as alpha.
  const bool had_32_bits = loaded.Bpp() == 32;
  // `release` hands the already 32-bit bitmap to `rgba` without converting it again.
  Bitmap rgba(had_32_bits ? loaded.release() : FreeImage_ConvertTo32Bits(loaded.get()));
  if (!rgba) return {};
  if (format == FIF_BMP && had_32_bits) MakeOpaqueIfAlphaUnused(rgba.get());
  return RasterFromBitmap32(rgba.get());
}

}  // namespace

Raster DecodePicture(const std::string& path) {
  FREE_IMAGE_FORMAT format = FreeImage_GetFileType(path.c_str(), 0);
  if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(format)) return {};
  return RasterOfLoaded(Bitmap(FreeImage_Load(format, path.c_str(), 0)), format);
}

Raster DecodePictureBytes(std::span<const uint8_t> bytes, FREE_IMAGE_FORMAT format) {
  // The memory stream takes a DWORD length, so larger inputs are refused rather than truncated.
  if (bytes.empty() || bytes.size() > UINT32_MAX || !FreeImage_FIFSupportsReading(format))
    return {};
  FIMEMORY* memory =
      FreeImage_OpenMemory(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
  if (memory == nullptr) return {};
  Bitmap loaded(FreeImage_LoadFromMemory(format, memory, 0));
  FreeImage_CloseMemory(memory);
  return RasterOfLoaded(std::move(loaded), format);
}

}  // namespace pictavo::gfx
