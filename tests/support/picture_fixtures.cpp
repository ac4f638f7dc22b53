/*
 * Builds picture bytes for tests. EncodedPicture draws a fixed pattern and has FreeImage encode
 * it. PngOf and BlackPng assemble PNG files by hand with zlib. BmpClaiming and JpegClaiming
 * produce headers that claim sizes their bytes do not hold. MakeRefusedPictures combines these
 * into named cases, damaging copies of encoded pictures by cutting them, flipping bits, or
 * patching header fields located with FindChunk and FindMarker.
 */
#include "support/picture_fixtures.h"

#include <zlib.h>

#include <algorithm>

namespace pictavo::test_support {
namespace {

void PutBe32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void PutLe(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void AddChunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& body) {
  PutBe32(png, static_cast<uint32_t>(body.size()));
  const size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), body.begin(), body.end());
  // The CRC covers the type and the body but not the length field, which is why start is taken
  // after the length is written.
  PutBe32(png, static_cast<uint32_t>(crc32(0L, png.data() + start, png.size() - start)));
}

std::vector<uint8_t> Zlib(const std::vector<uint8_t>& raw) {
  uLongf size = compressBound(raw.size());
  std::vector<uint8_t> out(size);
  // compressBound is the worst case; compress2 writes the real length back into size, and the
  // resize keeps only that length.
  compress2(out.data(), &size, raw.data(), raw.size(), 9);
  out.resize(size);
  return out;
}

// Where the first chunk of `type` starts (its length field).
size_t FindChunk(const std::vector<uint8_t>& png, const char* type) {
  const auto it = std::search(png.begin(), png.end(), type, type + 4);
  // The 4-byte length field sits just before the type, so the match is stepped back 4 bytes.
  return static_cast<size_t>(it - png.begin()) - 4;
}

// Where the marker `marker` (after 0xFF) first is.
size_t FindMarker(const std::vector<uint8_t>& jpeg, uint8_t marker) {
  // The search starts at 2, just past the FF D8 start-of-image marker.
  for (size_t i = 2; i + 1 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == marker) return i;
  return jpeg.size();
}

}  // namespace

std::vector<uint8_t> EncodedPicture(FREE_IMAGE_FORMAT format, int w, int h, int bpp, int flags) {
  FIBITMAP* dib =
      FreeImage_Allocate(w, h, bpp, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK);
  const int step = bpp / 8;
  for (int y = 0; y < h; ++y) {
    // FreeImage stores scan lines bottom-up, so row y counted from the top is scan line h - 1 - y.
    BYTE* row = FreeImage_GetScanLine(dib, h - 1 - y);
    for (int x = 0; x < w; ++x, row += step) {
      // For example, at 40 x 30 the pixels with x < 20 and y < 15 are red.
      const bool square = x < w / 2 && y < h / 2;
      row[FI_RGBA_RED] = square ? 255 : 0;
      row[FI_RGBA_GREEN] = 0;
      row[FI_RGBA_BLUE] = square ? 0 : 255;
      // Alpha is written only at 32 bpp, since 24-bit pixels have just 3 bytes.
      if (step == 4) row[FI_RGBA_ALPHA] = square ? 255 : 128;
    }
  }
  FIMEMORY* memory = FreeImage_OpenMemory();
  FreeImage_SaveToMemory(format, dib, memory, flags);
  BYTE* data = nullptr;
  DWORD size = 0;
  // The memory stream owns data, so the bytes are copied into the vector before
  // FreeImage_CloseMemory.
  FreeImage_AcquireMemory(memory, &data, &size);
  std::vector<uint8_t> bytes(data, data + size);
  FreeImage_CloseMemory(memory);
  FreeImage_Unload(dib);
  return bytes;
}

std::vector<uint8_t> PngOf(uint32_t w, uint32_t h, uint8_t depth, uint8_t colour_type,
                           const std::vector<uint8_t>& data) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<uint8_t> header;
  PutBe32(header, w);
  PutBe32(header, h);
  // The three zeros are the compression, filter and interlace methods; 0 is the only compression
  // and filter method PNG defines.
  header.insert(header.end(), {depth, colour_type, 0, 0, 0});
  AddChunk(png, "IHDR", header);
  AddChunk(png, "IDAT", data);
  AddChunk(png, "IEND", {});
  return png;
}

std::vector<uint8_t> BlackPng(uint32_t w, uint32_t h) {
  // A 1-bit row needs one bit per pixel, rounded up. For example, w 30000 gives 1 + 3750 = 3751
  // bytes.
  const std::vector<uint8_t> row(1 + (w + 7) / 8, 0);  // filter byte, then the pixels
  z_stream z{};
  deflateInit(&z, 9);
  std::vector<uint8_t> data;
  uint8_t buffer[1 << 16];
  // The loop runs h + 1 times. The extra pass feeds no input and asks for Z_FINISH, which ends the
  // stream.
  for (uint32_t y = 0; y <= h; ++y) {
    const bool last = y == h;
    z.next_in = const_cast<Bytef*>(row.data());
    z.avail_in = last ? 0 : static_cast<uInt>(row.size());
    do {
      z.next_out = buffer;
      z.avail_out = sizeof buffer;
      deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
      data.insert(data.end(), buffer, buffer + (sizeof buffer - z.avail_out));
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  return PngOf(w, h, 1, 0, data);
}

std::vector<uint8_t> BmpClaiming(int32_t w, int32_t h) {
  std::vector<uint8_t> bmp = {'B', 'M'};
  // 66 bytes are the 14-byte file header, the 40-byte info header, and 12 bytes of filler that the
  // resize below sets to 0x7F.
  PutLe(bmp, 66, 4);  // file size
  PutLe(bmp, 0, 4);   // reserved
  PutLe(bmp, 54, 4);  // pixels at
  PutLe(bmp, 40, 4);  // header size
  PutLe(bmp, static_cast<uint32_t>(w), 4);
  PutLe(bmp, static_cast<uint32_t>(h), 4);
  PutLe(bmp, 1, 2);                              // planes
  PutLe(bmp, 24, 2);                             // bits
  for (int i = 0; i < 6; ++i) PutLe(bmp, 0, 4);  // compression ... colours used
  bmp.resize(66, 0x7F);
  return bmp;
}

std::vector<uint8_t> JpegClaiming(uint16_t w, uint16_t h) {
  // The frame header found at FF C0 holds its length (2 bytes), precision (1), height (2) and
  // width (2). The height is therefore at +5 and the width at +7, both big-endian.
  std::vector<uint8_t> jpeg = EncodedPicture(FIF_JPEG, 16, 16, 24);
  const size_t frame = FindMarker(jpeg, 0xC0);
  jpeg[frame + 5] = static_cast<uint8_t>(h >> 8);
  jpeg[frame + 6] = static_cast<uint8_t>(h);
  jpeg[frame + 7] = static_cast<uint8_t>(w >> 8);
  jpeg[frame + 8] = static_cast<uint8_t>(w);
  return jpeg;
}

std::vector<PictureCase> MakeRefusedPictures() {
  std::vector<PictureCase> cases;
  const auto add = [&](std::string name, std::vector<uint8_t> bytes, std::string reason) {
    cases.push_back({std::move(name), std::move(bytes), std::move(reason)});
  };
  const std::vector<uint8_t> png = EncodedPicture(FIF_PNG, 40, 30, 32);
  const std::vector<uint8_t> jpeg = EncodedPicture(FIF_JPEG, 40, 30, 24);
  const std::vector<uint8_t> bmp = EncodedPicture(FIF_BMP, 40, 30, 24);

  add("png-cut-in-half.png", {png.begin(), png.begin() + static_cast<long>(png.size() / 2)},
      "the PNG picture is cut short");
  // Dropping 12 bytes removes exactly the IEND chunk, which has a length, a type, an empty body
  // and a CRC.
  add("png-without-its-end.png", {png.begin(), png.end() - 12}, "the PNG picture is cut short");
  {
    std::vector<uint8_t> b = png;
    // Offset +10 lands 2 bytes into the IDAT body, after its length and type, so the stored CRC no
    // longer matches.
    b[FindChunk(b, "IDAT") + 10] ^= 0x55;
    add("png-bad-crc.png", b, "the PNG chunk 'IDAT' fails its CRC check");
  }
  {
    std::vector<uint8_t> b(png.begin(), png.begin() + 8);
    // Only the 8-byte signature is kept. i * 73 + 11 wraps modulo 256 to fill 200 bytes.
    for (int i = 0; i < 200; ++i) b.push_back(static_cast<uint8_t>(i * 73 + 11));
    add("png-garbage.png", b, "PNG");
  }
  // Colour type 6 at depth 8 is RGBA. The header is well formed, so only its claimed size is
  // refused.
  add("png-claiming-60000-square.png", PngOf(60000, 60000, 8, 6, Zlib({0, 0, 0, 0, 0})),
      "60000 x 60000 pixels, more than the 32767 pixels a side");
  // Colour type 3 is a palette, which PNG allows only at depths of 1 to 8.
  add("png-16-bit-palette.png", PngOf(4, 4, 16, 3, Zlib(std::vector<uint8_t>(4 * 9, 0))),
      "colour type 3 at 16 bits");
  add("png-valid-30000-square.png", BlackPng(30000, 30000), "more than the limit of 1024 MB");

  {
    std::vector<uint8_t> b = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0};
    for (int i = 0; i < 200; ++i) b.push_back(static_cast<uint8_t>(i * 37 + 5));
    add("jpeg-garbage.jpg", b, "JPEG");
  }
  add("jpeg-cut-short.jpg", {jpeg.begin(), jpeg.end() - 40}, "the JPEG picture is cut short");
  add("jpeg-claiming-60000-square.jpg", JpegClaiming(60000, 60000),
      "60000 x 60000 pixels, more than the 32767 pixels a side");
  add("jpeg-claiming-30000-square.jpg", JpegClaiming(30000, 30000),
      "more than the limit of 1024 MB");
  {
    std::vector<uint8_t> b = jpeg;
    const size_t frame = FindMarker(b, 0xC0);
    // Zeroing the height bytes of the frame header leaves the width as encoded.
    b[frame + 5] = b[frame + 6] = 0;  // the height comes later, in a DNL segment
    add("jpeg-height-zero.jpg", b, "does not give its height");
  }

  add("bmp-claiming-60000-square.bmp", BmpClaiming(60000, 60000),
      "60000 x 60000 pixels, more than the 32767 pixels a side");
  add("bmp-claiming-30000-square.bmp", BmpClaiming(30000, 30000), "more than the limit of 1024 MB");
  add("bmp-cut-short.bmp", {bmp.begin(), bmp.end() - 100}, "pixels end before its last row");
  {
    // 8-bit RLE: one run of 12 pixels in a bitmap 8 wide, then the end.
    std::vector<uint8_t> b = {'B', 'M'};
    PutLe(b, 0, 4);
    PutLe(b, 0, 4);
    // The pixels start after the 14-byte file header, the 40-byte info header and a 256-entry
    // palette of 4 bytes each.
    PutLe(b, 14 + 40 + 1024, 4);
    PutLe(b, 40, 4);
    PutLe(b, 8, 4);
    // The bitmap is 8 wide and 2 high, so one row holds only 8 pixels.
    PutLe(b, 2, 4);
    PutLe(b, 1, 2);
    PutLe(b, 8, 2);
    PutLe(b, 1, 4);  // RLE8
    for (int i = 0; i < 5; ++i) PutLe(b, 0, 4);
    b.resize(b.size() + 1024, 0);  // the palette
    // In RLE8, the pair 12, 1 is a run of 12 pixels of index 1, longer than the 8-pixel row. The
    // pair 0, 1 marks the end of the bitmap.
    b.insert(b.end(), {12, 1, 0, 1});
    add("bmp-rle-past-the-row.bmp", b, "RLE data draws outside the bitmap");
  }
  // A GIF signature, then a width and height of 1 each, little-endian.
  add("not-a-picture.gif", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0},
      "not a PNG, JPEG or BMP picture");
  return cases;
}

}  // namespace pictavo::test_support
