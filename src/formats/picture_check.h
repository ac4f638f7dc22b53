#pragma once

// Checks a watermark picture's bytes before FreeImage decodes them.
//
// FreeImage allocates whatever a picture's header declares and some of its
// readers trust the rest of the file as well; a header claiming 60000 x 60000
// pixels costs gigabytes before a single pixel is read. The check reads the
// structure with bounded reads and 64-bit arithmetic, allocates nothing, and
// refuses what the format does not allow, what is cut short or damaged, and
// pictures whose decoding would not fit the memory budget.
//
// Only PNG, JPEG and BMP pictures are taken, recognised by their signature:
// - PNG: every chunk inside the file with a correct CRC, a valid IHDR first,
//   a palette where the colour type needs one, image data, IEND at the end;
// - JPEG: every marker segment inside the file, one 8-bit frame with a known
//   height and 1, 3 or 4 components before the first scan, an end marker;
// - BMP: a known header version, a valid depth and compression, the palette
//   and every row of pixels inside the file (RLE data decoding inside the
//   bitmap up to its end marker).

#include <cstdint>
#include <span>
#include <string>

namespace pictavo {

// Cairo's image surfaces, which the watermark is drawn through, stop at
// 32767 pixels a side.
inline constexpr uint32_t kLargestLayerSide = 32767;

enum class PictureFormat { kPng, kJpeg, kBmp };

struct PictureCheck {
  bool ok = false;
  std::string reason;  // why the picture is refused, in plain words; empty when ok
  PictureFormat format = PictureFormat::kPng;
  uint32_t width = 0;  // once the header was read
  uint32_t height = 0;
  // What decoding it into a 32-bit raster holds at once, the file's bytes
  // included (see DecodePeakBytes); 0 until the header was read.
  uint64_t decode_bytes = 0;
};

// Checks `bytes` as a picture file; `budget_bytes` bounds decode_bytes.
PictureCheck CheckPicture(std::span<const uint8_t> bytes, uint64_t budget_bytes);

// What gfx::DecodePictureBytes holds at its peak for a picture of w x h
// that FreeImage reads into a bitmap of `bits` per pixel while its decoder
// keeps `decoder_bytes` of its own: the file's bytes, that bitmap, and
// either the decoder's memory or the 32-bit copy and the raster made from it
// (a deep picture first passes through an 8-bit copy).
uint64_t DecodePeakBytes(uint64_t file_bytes, uint32_t w, uint32_t h, unsigned bits,
                         uint64_t decoder_bytes);

}  // namespace pictavo
