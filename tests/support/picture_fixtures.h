#pragma once

// Watermark pictures for tests: small valid PNG, JPEG and BMP files encoded
// by FreeImage, pictures whose headers claim sizes no watermark can have
// (a few dozen bytes each), and damaged pictures, each with the part of the
// reason the picture check gives for refusing it.

#include <FreeImage.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace pictavo::test_support {

// A picture of w x h: a red square at the top left on half-transparent blue
// (the alpha is kept where the format has one), encoded by FreeImage.
std::vector<uint8_t> EncodedPicture(FREE_IMAGE_FORMAT format, int w, int h, int bpp, int flags = 0);

// A PNG of the header given and one image data chunk holding `data` (zlib
// bytes), with correct CRCs throughout.
std::vector<uint8_t> PngOf(uint32_t w, uint32_t h, uint8_t depth, uint8_t colour_type,
                           const std::vector<uint8_t>& data);

// A complete, valid 1-bit grey PNG of w x h, all black: its rows are
// compressed one by one, so a picture of 30000 x 30000 pixels takes about
// 110 KB and little memory to make.
std::vector<uint8_t> BlackPng(uint32_t w, uint32_t h);

// A 66-byte 24-bit BMP whose header claims w x h (its pixels are missing).
std::vector<uint8_t> BmpClaiming(int32_t w, int32_t h);

// A small baseline JPEG whose frame header claims w x h.
std::vector<uint8_t> JpegClaiming(uint16_t w, uint16_t h);

struct PictureCase {
  std::string name;  // unique, usable as a file name with its extension
  std::vector<uint8_t> bytes;
  std::string reason;  // a part of the picture check's reason for refusing it
};

// Pictures the check refuses at the default budget of 1024 MB: damaged ones
// (cut short, a bad CRC, garbage after the signature, RLE data drawing
// outside the bitmap, ...) and ones whose headers claim too much.
std::vector<PictureCase> MakeRefusedPictures();

inline void PrintTo(const PictureCase& c, std::ostream* os) {
  *os << c.name;
}

}  // namespace pictavo::test_support
