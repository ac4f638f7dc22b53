/*
 * Checks a PNG, JPEG or BMP file held in memory before it is decoded. CheckPicture picks the
 * format from the leading bytes, and that format's checker walks its chunks, segments or headers,
 * refusing structure a decoder would trip over. Once a checker knows the size and bit depth, it
 * calls CheckSize. CheckSize refuses empty or oversized sides, stores width and height, estimates
 * the decode peak with DecodePeakBytes and asks PixelBudget whether that fits. Every refusal is a
 * readable sentence, and success is an empty reason.
 */
#include "formats/picture_check.h"

#include "image/bitmap_costs.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "formats/pixel_budget.h"

namespace pictavo {
namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// Bounded little- and big-endian reads; the callers check the room first.
uint32_t Be32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}
uint16_t Be16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] << 8 | p[1]);
}
uint32_t Le32(const uint8_t* p) {
  return uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
}
uint16_t Le16(const uint8_t* p) {
  return static_cast<uint16_t>(p[1] << 8 | p[0]);
}

std::string SizeText(uint64_t w, uint64_t h) {
  return std::to_string(w) + " x " + std::to_string(h) + " pixels";
}

// The rules every format shares once its size is known: the sides a layer
// can have, then the memory budget. Empty when both hold.
std::string CheckSize(PictureCheck& result, uint64_t w, uint64_t h, uint64_t file_bytes,
                      unsigned bits, uint64_t decoder_bytes, uint64_t budget_bytes) {
  if (w < 1 || h < 1) return "the picture has no pixels";
  if (w > kLargestLayerSide || h > kLargestLayerSide)
    return "the picture is " + SizeText(w, h) + ", more than the " +
           std::to_string(kLargestLayerSide) + " pixels a side a watermark can have";
  result.width = static_cast<uint32_t>(w);
  result.height = static_cast<uint32_t>(h);
  // Width and height are stored before the budget test, so a picture refused for memory still
  // reports its size.
  result.decode_bytes =
      DecodePeakBytes(file_bytes, result.width, result.height, bits, decoder_bytes);
  return PixelBudget(budget_bytes).Refusal(result.decode_bytes, "the picture", " to decode");
}

// ---- PNG ----

bool IsChunkLetter(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Bits per pixel of the bitmap FreeImage reads a PNG into: grey and palette
// pictures keep their depth (two bits become four), grey with alpha becomes
// RGBA, 16-bit pictures keep 16 bits a channel. Zero for a combination the
// format does not allow.
unsigned PngBitmapBits(uint8_t colour_type, uint8_t depth) {
  auto allowed = [&](std::initializer_list<uint8_t> depths) {
    return std::find(depths.begin(), depths.end(), depth) != depths.end();
  };
  switch (colour_type) {
    case 0:  // grey
      if (!allowed({1, 2, 4, 8, 16})) return 0;
      // Two-bit grey or palette data counts as four bits. For example, 16-bit RGB gives 48 bits
      // and 8-bit grey with alpha gives 32.
      return depth == 2 ? 4 : depth;
    case 2:  // RGB
      return allowed({8, 16}) ? 3u * depth : 0;
    case 3:  // palette
      if (!allowed({1, 2, 4, 8})) return 0;
      return depth == 2 ? 4 : depth;
    case 4:  // grey and alpha
      return allowed({8, 16}) ? 4u * depth : 0;
    case 6:  // RGBA
      return allowed({8, 16}) ? 4u * depth : 0;
    default:
      return 0;
  }
}

std::string CheckPng(std::span<const uint8_t> b, uint64_t budget, PictureCheck& result) {
  const uint64_t size = b.size();
  // Chunks start right after the eight-byte signature, which CheckPicture has already matched.
  uint64_t at = sizeof kPngSignature;
  bool header = false, palette = false, data = false, data_ended = false;
  uint8_t colour_type = 0;
  for (;;) {
    // Each chunk takes at least 12 bytes: length, type and CRC. at never passes size, so this
    // subtraction cannot wrap.
    if (size - at < 12) return "the PNG picture is cut short";
    const uint32_t length = Be32(&b[at]);
    const uint8_t* type = &b[at + 4];
    const std::string name(reinterpret_cast<const char*>(type), 4);
    // PNG limits a chunk length to 2^31 - 1.
    if (length > 0x7FFFFFFFu) return "a PNG chunk is longer than the format allows";
    if (length > size - at - 12) return "the PNG picture is cut short";
    if (!std::all_of(type, type + 4, IsChunkLetter)) return "a PNG chunk has an invalid type";
    const uint8_t* body = type + 4;
    // The CRC covers the type and the body but not the length field, and it is stored big-endian
    // after the body.
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), type, 4 + length);
    if (crc != Be32(body + length)) return "the PNG chunk '" + name + "' fails its CRC check";
    at += 12 + uint64_t{length};

    // The first chunk must be IHDR; a later chunk passes this test only once header is set.
    if (!header && name != "IHDR") return "the PNG picture does not start with its header";
    if (name == "IHDR") {
      if (header) return "the PNG picture has two headers";
      if (length != 13) return "the PNG header has the wrong length";
      header = true;
      // The IHDR body holds width in bytes 0-3, height in 4-7, bit depth in 8, colour type in 9,
      // compression in 10, filter in 11 and interlace in 12.
      colour_type = body[9];
      const unsigned bits = PngBitmapBits(colour_type, body[8]);
      if (bits == 0)
        return "the PNG picture has colour type " + std::to_string(colour_type) + " at " +
               std::to_string(body[8]) + " bits, which the format does not allow";
      if (body[10] != 0 || body[11] != 0 || body[12] > 1)
        return "the PNG picture uses an unknown compression, filter or interlace method";
      const uint64_t w = Be32(body), h = Be32(body + 4);
      if (w > 0x7FFFFFFFu || h > 0x7FFFFFFFu) return "the PNG picture's size is out of range";
      // libpng's row pointers beside the bitmap.
      std::string why = CheckSize(result, w, h, size, bits, 8 * h, budget);
      if (!why.empty()) return why;
    } else if (name == "PLTE") {
      // The palette may appear only once, and only before the first IDAT.
      if (palette || data) return "the PNG palette is misplaced";
      if (colour_type == 0 || colour_type == 4) return "a grey PNG picture has a palette";
      // A palette has three bytes per entry and between 1 and 256 entries: a length of 768 passes,
      // while 769 and 771 do not.
      if (length == 0 || length % 3 != 0 || length / 3 > 256)
        return "the PNG palette has the wrong length";
      palette = true;
    } else if (name == "IDAT") {
      // data_ended is set below once any chunk follows an IDAT, so a later IDAT means the image
      // data was split.
      if (data_ended) return "the PNG image data is split by other chunks";
      data = true;
    } else if (name == "IEND") {
      if (length != 0) return "the PNG end chunk is not empty";
      break;  // bytes after it are ignored, as every reader does
    } else if (type[0] >= 'A' && type[0] <= 'Z') {
      return "the PNG picture has an unknown critical chunk '" + name + "'";
    }
    if (data && name != "IDAT") data_ended = true;
  }
  if (!data) return "the PNG picture has no image data";
  if (colour_type == 3 && !palette) return "the PNG picture has no palette";
  return {};
}

// ---- JPEG ----

bool IsFrameMarker(uint8_t m) {
  // Start-of-frame markers are C0 to CF, leaving out C4, C8 and CC, which share that range but are
  // not frames.
  return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

bool IsProgressive(uint8_t m) {
  return m == 0xC2 || m == 0xC6 || m == 0xCA || m == 0xCE;
}

// The decoder's whole-image coefficient buffers, which a progressive or
// multi-scan picture needs: two bytes per coefficient, blocks of 8 x 8.
uint64_t CoefficientBytes(uint64_t w, uint64_t h, unsigned components) {
  // Each side is rounded up to a multiple of 8: 100 x 50 with 3 components gives 104 * 56 * 3 * 2
  // = 34944 bytes.
  return components * ((w + 7) / 8 * 8) * ((h + 7) / 8 * 8) * 2;
}

// Moves `at` past the entropy-coded data of a scan, to the next marker that
// is not a restart: stuffed zeros, restarts and fill bytes belong to the scan.
bool SkipScanData(std::span<const uint8_t> b, uint64_t& at) {
  while (at + 1 < b.size()) {
    if (b[at] != 0xFF) {
      ++at;
      continue;
    }
    const uint8_t next = b[at + 1];
    if (next == 0x00 || (next >= 0xD0 && next <= 0xD7) || next == 0xFF) {
      // After FF FF, only one byte is skipped, so the second FF is examined again as a possible
      // marker start.
      at += next == 0xFF ? 1 : 2;
      continue;
    }
    // at is left on the marker's FF, which is where CheckJpeg's loop expects it.
    return true;
  }
  return false;
}

std::string CheckJpeg(std::span<const uint8_t> b, uint64_t budget, PictureCheck& result) {
  const uint64_t size = b.size();
  uint64_t at = 2;
  bool frame = false, progressive = false;
  unsigned components = 0, bits = 0, scans = 0;
  for (;;) {
    if (at >= size) return "the JPEG picture is cut short";
    if (b[at] != 0xFF) return "the JPEG picture has data where a marker should be";
    while (at < size && b[at] == 0xFF) ++at;  // fill bytes
    if (at >= size) return "the JPEG picture is cut short";
    const uint8_t marker = b[at++];
    if (marker == 0xD9) break;
    if (marker == 0xD8 || marker == 0x00) return "the JPEG picture has a misplaced marker";
    if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) continue;  // no length
    if (size - at < 2) return "the JPEG picture is cut short";
    // The length counts its own two bytes, so the body is length - 2 bytes long; a length of 2
    // means an empty body.
    const uint16_t length = Be16(&b[at]);
    if (length < 2) return "a JPEG segment has an impossible length";
    if (length > size - at) return "the JPEG picture is cut short";
    const uint8_t* body = &b[at + 2];
    const uint64_t body_length = length - 2u;
    at += length;

    if (IsFrameMarker(marker)) {
      if (frame) return "the JPEG picture has two frames";
      if (body_length < 6) return "the JPEG frame header is too short";
      frame = true;
      progressive = IsProgressive(marker);
      // The frame body holds precision, height, width and component count, then three bytes per
      // component; the second of those three holds the sampling factors.
      if (body[0] != 8)
        return "the JPEG picture has " + std::to_string(body[0]) +
               "-bit samples (only 8-bit pictures are read)";
      const uint64_t h = Be16(body + 1), w = Be16(body + 3);
      components = body[5];
      if (h == 0) return "the JPEG picture does not give its height before its image data";
      if (components != 1 && components != 3 && components != 4)
        return "the JPEG picture has " + std::to_string(components) +
               " components (1, 3 or 4 are read)";
      if (body_length != 6 + 3u * components) return "the JPEG frame header has the wrong length";
      for (unsigned c = 0; c < components; ++c) {
        const uint8_t sampling = body[6 + 3 * c + 1];
        // Each nibble, horizontal and vertical, must be between 1 and 4.
        if ((sampling >> 4) < 1 || (sampling >> 4) > 4 || (sampling & 15) < 1 ||
            (sampling & 15) > 4)
          return "the JPEG picture has an impossible sampling factor";
      }
      bits = components == 1 ? 8 : components == 3 ? 24 : 32;
      // Only progressive pictures add the coefficient buffers here; a sequential picture in
      // several scans adds them after the walk.
      const uint64_t decoder = progressive ? CoefficientBytes(w, h, components) : 0;
      std::string why = CheckSize(result, w, h, size, bits, decoder, budget);
      if (!why.empty()) return why;
    } else if (marker == 0xDA) {
      if (!frame) return "the JPEG picture has image data before its frame header";
      // The scan body holds a component count of 1 to 4, two bytes per component and three more
      // bytes, so 2 components make 8 bytes.
      if (body_length < 1 || body[0] < 1 || body[0] > 4 || body_length != 4 + 2u * body[0])
        return "the JPEG scan header is damaged";
      ++scans;
      // The entropy-coded data has no length field, so it is walked up to the next marker.
      if (!SkipScanData(b, at)) return "the JPEG picture is cut short";
    }
  }
  if (scans == 0) return "the JPEG picture has no image data";
  // Running CheckSize again replaces decode_bytes with a figure that includes the coefficient
  // buffers.
  if (scans > 1 && !progressive) {
    // A sequential picture in several scans is buffered whole as well.
    return CheckSize(result, result.width, result.height, size, bits,
                     CoefficientBytes(result.width, result.height, components), budget);
  }
  return {};
}

// ---- BMP ----

// Walks RLE8 or RLE4 data: every run inside the bitmap, an end marker last.
std::string CheckBmpRle(std::span<const uint8_t> data, uint64_t w, uint64_t h, bool four_bit) {
  uint64_t x = 0, y = 0, at = 0;
  const std::string_view cut = "the BMP picture's RLE data ends before its end marker";
  const std::string_view outside = "the BMP picture's RLE data draws outside the bitmap";
  for (;;) {
    if (data.size() - at < 2) return std::string(cut);
    const uint8_t count = data[at], value = data[at + 1];
    at += 2;
    if (count > 0) {
      // A run must stay on a row inside the bitmap, though it may end exactly at the right edge.
      if (y >= h || x + count > w) return std::string(outside);
      x += count;
      continue;
    }
    switch (value) {
      case 0:  // end of line
        x = 0;
        ++y;
        break;
      case 1:  // end of bitmap
        return {};
      case 2:  // move by (dx, dy)
        if (data.size() - at < 2) return std::string(cut);
        x += data[at];
        y += data[at + 1];
        at += 2;
        // A move may end on the right edge or one row past the last. Runs started from there are
        // refused by the run tests.
        if (x > w || y > h) return std::string(outside);
        break;
      default: {  // `value` pixels given one by one, padded to a 16-bit boundary
        // In absolute mode, 5 pixels at 4 bits take 3 bytes and 3 pixels at 8 bits take 3 bytes,
        // and both are padded to 4.
        const uint64_t bytes = four_bit ? (value + 1u) / 2 : value;
        const uint64_t padded = (bytes + 1) / 2 * 2;
        if (data.size() - at < padded) return std::string(cut);
        if (y >= h || x + value > w) return std::string(outside);
        x += value;
        at += padded;
      }
    }
  }
}

std::string CheckBmp(std::span<const uint8_t> b, uint64_t budget, PictureCheck& result) {
  const uint64_t size = b.size();
  // 18 bytes cover the 14-byte file header and the header size field that follows it.
  if (size < 18) return "the BMP picture is cut short";
  // The pixel offset sits at byte 10 and the header size at byte 14.
  const uint32_t pixels_at = Le32(&b[10]);
  const uint32_t header = Le32(&b[14]);
  static const uint32_t kHeaders[] = {12, 40, 52, 56, 64, 108, 124};
  if (std::find(std::begin(kHeaders), std::end(kHeaders), header) == std::end(kHeaders))
    return "the BMP picture has an unknown header of " + std::to_string(header) + " bytes";
  if (header > size - 14) return "the BMP picture is cut short";
  const uint8_t* h8 = &b[14];
  int64_t w = 0, h = 0;
  uint32_t planes = 0, bits = 0, compression = 0, colours = 0;
  // The 12-byte core header has 16-bit sides, planes and depth, and no compression or colour
  // count.
  if (header == 12) {
    w = Le16(h8 + 4);
    h = Le16(h8 + 6);
    planes = Le16(h8 + 8);
    bits = Le16(h8 + 10);
  } else {
    // Larger headers have signed 32-bit sides, and a negative height marks rows stored top-down.
    w = static_cast<int32_t>(Le32(h8 + 4));
    h = static_cast<int32_t>(Le32(h8 + 8));
    planes = Le16(h8 + 12);
    bits = Le16(h8 + 14);
    compression = Le32(h8 + 16);
    colours = Le32(h8 + 32);
  }
  const bool top_down = h < 0;
  h = top_down ? -h : h;
  if (w < 1 || h < 1) return "the BMP picture has no pixels";
  if (planes != 1) return "the BMP picture has " + std::to_string(planes) + " planes";
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    return "the BMP picture has a depth of " + std::to_string(bits) + " bits";
  const bool rle = compression == 1 || compression == 2;
  const bool masks = compression == 3 && header != 64;  // OS/2 uses 3 for Huffman coding
  // The accepted pairs are no compression at any listed depth, RLE8 at 8 bits, RLE4 at 4 bits, and
  // bit fields at 16 or 32 bits.
  if (!(compression == 0 || (compression == 1 && bits == 8) || (compression == 2 && bits == 4) ||
        (masks && (bits == 16 || bits == 32))))
    return "the BMP picture uses compression " + std::to_string(compression) + " at " +
           std::to_string(bits) + " bits, which is not read";
  if (rle && top_down) return "the BMP picture stores RLE data top-down";
  if (std::string why = CheckSize(result, static_cast<uint64_t>(w), static_cast<uint64_t>(h), size,
                                  bits, 0, budget);
      !why.empty())
    return why;

  // The colour masks after a version 3 header, the palette, then the pixels.
  uint64_t tables = 14 + uint64_t{header} + (masks && header == 40 ? 12 : 0);
  // With bit fields after a 40-byte header, the three 4-byte masks add 12 bytes. Up to 8 bits, a
  // palette follows, with 2^bits entries when the count is 0, at 3 bytes each after a core header
  // and 4 otherwise. An 8-bit picture with a 40-byte header needs 14 + 40 + 256 * 4 = 1078 bytes.
  if (bits <= 8) {
    const uint64_t most = uint64_t{1} << bits;
    if (colours > most) return "the BMP palette has more colours than the depth allows";
    tables += (colours == 0 ? most : colours) * (header == 12 ? 3 : 4);
  }
  if (tables > size) return "the BMP picture is cut short";
  // The pixel offset must lie past the headers and within the file.
  if (pixels_at < 14 + uint64_t{header} || pixels_at > size)
    return "the BMP picture's pixels do not lie inside the file";
  const std::span<const uint8_t> data = b.subspan(pixels_at);
  // RLE data is walked run by run; uncompressed or bit-field pixels only need the bitmap's full
  // byte count to be present.
  if (rle) return CheckBmpRle(data, result.width, result.height, bits == 4);
  if (BitmapBytes(result.width, result.height, bits) > data.size())
    return "the BMP picture's pixels end before its last row";
  return {};
}

}  // namespace

uint64_t DecodePeakBytes(uint64_t file_bytes, uint32_t w, uint32_t h, unsigned bits,
                         uint64_t decoder_bytes) {
  const uint64_t bitmap = BitmapBytes(w, h, bits);
  const uint64_t rgba = BitmapBytes(w, h, 32);
  // Pictures of more than 32 bits a pixel add one more RGBA-sized buffer beside the two counted
  // for every picture.
  const uint64_t eight_bit = bits > 32 ? rgba : 0;
  // The file's bytes and the decoded bitmap are both counted, plus whichever is larger: the
  // decoder's own buffers or the RGBA buffers.
  return file_bytes + bitmap + std::max(decoder_bytes, eight_bit + 2 * rgba);
}

PictureCheck CheckPicture(std::span<const uint8_t> bytes, uint64_t budget_bytes) {
  PictureCheck result;
  const auto starts = [&](const uint8_t* signature, size_t n) {
    return bytes.size() >= n && std::memcmp(bytes.data(), signature, n) == 0;
  };
  static const uint8_t kJpeg[3] = {0xFF, 0xD8, 0xFF};
  static const uint8_t kBmp[2] = {'B', 'M'};
  std::string why;
  if (starts(kPngSignature, sizeof kPngSignature)) {
    result.format = PictureFormat::kPng;
    why = CheckPng(bytes, budget_bytes, result);
  } else if (starts(kJpeg, sizeof kJpeg)) {
    result.format = PictureFormat::kJpeg;
    why = CheckJpeg(bytes, budget_bytes, result);
  } else if (starts(kBmp, sizeof kBmp)) {
    result.format = PictureFormat::kBmp;
    why = CheckBmp(bytes, budget_bytes, result);
  } else {
    why = "the file is not a PNG, JPEG or BMP picture";
  }
  // ok is true exactly when no reason was given.
  result.ok = why.empty();
  result.reason = std::move(why);
  return result;
}

}  // namespace pictavo
