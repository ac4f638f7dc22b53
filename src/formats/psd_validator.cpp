/*
 * Checks a document before anything decodes it: the header's fields and mode combinations, the
 * estimated decoded size against the pixel budget, the colour mode data, every image resource
 * block and thumbnail, the layer section's length, and every RLE row of the merged image. Validate
 * walks these sections in file order, each check starting where the previous section's length says
 * it ends, and stops at the first broken rule with a reason in plain words. The header-only
 * helpers share CheckHeader, and the size estimate rests on DecodedBitsPerPixel.
 */
#include "formats/psd_validator.h"

#include "formats/psd_reader.h"

#include "formats/pixel_budget.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace pictavo {
namespace {

constexpr uint64_t kHeaderBytes = 26;
constexpr uint32_t kMaxThumbnailSide = 1024;
// A read that the bounds checks promised fails: the file changed or broke.
constexpr const char* kUnreadable = "the file could not be read to its end";

bool IsKnownMode(uint16_t mode) {
  switch (static_cast<PsdColourMode>(mode)) {
    case PsdColourMode::kBitmap:
    case PsdColourMode::kGreyscale:
    case PsdColourMode::kIndexed:
    case PsdColourMode::kRgb:
    case PsdColourMode::kCmyk:
    case PsdColourMode::kMultichannel:
    case PsdColourMode::kDuotone:
    case PsdColourMode::kLab:
      return true;
  }
  return false;
}

// The header's rules; an empty text when they hold.
std::string CheckHeader(const uint8_t* h, PsdHeader& header) {
  if (std::memcmp(h, "8BPS", 4) != 0) return "the file does not start with the Photoshop signature";
  // Header fields are big-endian: version at 4, six reserved bytes at 6, channels at 12, height at
  // 14, width at 18, depth at 22 and mode at 24.
  auto u16 = [&](int at) { return static_cast<uint16_t>(h[at] << 8 | h[at + 1]); };
  auto u32 = [&](int at) { return uint32_t{u16(at)} << 16 | u16(at + 2); };
  header.version = u16(4);
  header.channels = u16(12);
  header.height = u32(14);
  header.width = u32(18);
  header.depth = u16(22);
  header.mode = u16(24);

  if (header.version != 1 && header.version != 2)
    return "the document version is " + std::to_string(header.version) + " (only 1 and 2 exist)";
  if (std::any_of(h + 6, h + 12, [](uint8_t b) { return b != 0; }))
    return "the header's reserved bytes are not zero";
  if (header.channels < 1 || header.channels > 56)
    return "the document has " + std::to_string(header.channels) +
           " channels (1 to 56 are allowed)";
  // Version 2 allows sides ten times as long.
  const uint32_t max_side = header.version == 1 ? 30000 : 300000;
  if (header.width < 1 || header.width > max_side || header.height < 1 || header.height > max_side)
    return "the document is " + std::to_string(header.width) + " x " +
           std::to_string(header.height) + " pixels (each side must be 1 to " +
           std::to_string(max_side) + ")";
  const uint16_t d = header.depth;
  if (d != 1 && d != 8 && d != 16 && d != 32)
    return "the depth is " + std::to_string(d) + " bits per channel (1, 8, 16 or 32 are allowed)";
  if (!IsKnownMode(header.mode))
    return "the colour mode " + std::to_string(header.mode) + " is unknown";

  const auto mode = static_cast<PsdColourMode>(header.mode);
  if (mode == PsdColourMode::kBitmap && d != 1)
    return "bitmap documents must have a depth of 1 bit";
  if (mode != PsdColourMode::kBitmap && d == 1)
    return "only bitmap documents can have a depth of 1 bit";
  if (mode == PsdColourMode::kIndexed && d != 8)
    return "indexed documents must have a depth of 8 bits";
  if (mode == PsdColourMode::kRgb && header.channels < 3)
    return "RGB documents need at least 3 channels";
  if (mode == PsdColourMode::kLab && header.channels < 3)
    return "Lab documents need at least 3 channels";
  if (mode == PsdColourMode::kCmyk && header.channels < 4)
    return "CMYK documents need at least 4 channels";
  // FreeImage converts no other mode at 32 bits: their channels would come
  // out as RGB values, a wrong picture.
  if (d == 32 && mode != PsdColourMode::kGreyscale && mode != PsdColourMode::kRgb)
    return "32-bit documents must be greyscale or RGB";
  return {};
}

// A thumbnail resource (1033 or 1036) of `size` bytes at the reader.
std::string CheckThumbnail(PsdReader& r, uint32_t size) {
  // Twenty-eight bytes of fixed fields come first; size bounds everything read after them.
  if (size < 28) return "the thumbnail resource is too short";
  uint32_t format, width, height, row_bytes, total, compressed;
  uint16_t bpp, planes;
  if (!r.U32(format) || !r.U32(width) || !r.U32(height) || !r.U32(row_bytes) || !r.U32(total) ||
      !r.U32(compressed) || !r.U16(bpp) || !r.U16(planes))
    return "the thumbnail resource is too short";
  if (format != 0 && format != 1) return "the thumbnail resource has an unknown format";
  if (bpp != 24 || planes != 1) return "the thumbnail is not a 24-bit picture of one plane";
  if (width < 1 || height < 1 || width > kMaxThumbnailSide || height > kMaxThumbnailSide)
    return "the thumbnail is " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels, more than a thumbnail can be";
  // Rows are padded to four bytes: a width of 5 gives 15 bytes of colour, rounded to 16.
  if (row_bytes != (uint64_t{width} * 24 + 31) / 32 * 4)
    return "the thumbnail's row length does not match its width";
  if (total != uint64_t{row_bytes} * height) return "the thumbnail's size does not match its rows";
  // size is at least 28 here, so room cannot wrap.
  const uint32_t room = size - 28;
  // Format 1 holds compressed JPEG bytes, which must begin FF D8 FF; format 0 holds total raw
  // bytes.
  if (format == 1) {
    if (compressed > room) return "the thumbnail's data runs past its resource";
    if (compressed < 3) return "the thumbnail's data is not a JPEG picture";
    uint8_t soi[3];
    if (!r.U8(soi[0]) || !r.U8(soi[1]) || !r.U8(soi[2]) || soi[0] != 0xFF || soi[1] != 0xD8 ||
        soi[2] != 0xFF)
      return "the thumbnail's data is not a JPEG picture";
  } else if (total > room) {
    return "the thumbnail's data runs past its resource";
  }
  return {};
}

// The image resources section: its length and every block inside it.
std::string CheckResources(const PsdSource& source, uint64_t at, uint64_t& end) {
  PsdReader r(source, at);
  uint32_t length;
  if (!r.U32(length)) return "the file ends before the image resources";
  // The section and then each block are checked against their bounds before their bytes are read.
  if (length > r.Left()) return "the image resources run past the end of the file";
  end = r.Position() + length;
  while (r.Position() < end) {
    const uint64_t left = end - r.Position();
    uint8_t signature[4] = {};
    uint16_t id = 0;
    uint8_t name_length = 0;
    // Twelve bytes is the smallest block: signature, id, name length with its pad byte, and size.
    if (left < 12) return "an image resource block is cut short";
    for (uint8_t& b : signature)
      if (!r.U8(b)) return kUnreadable;
    static const char* const kSignatures[] = {"8BIM", "MeSa", "PHUT", "AgHg", "DCSR"};
    if (std::none_of(std::begin(kSignatures), std::end(kSignatures),
                     [&](const char* s) { return std::memcmp(s, signature, 4) == 0; }))
      return "an image resource block has no valid signature";
    if (!r.U16(id) || !r.U8(name_length)) return kUnreadable;
    // The name is a Pascal string padded to an even length with its length byte.
    const uint64_t name_rest = (uint64_t{name_length} + 1 + 1) / 2 * 2 - 1;
    // Signature, id and name length (7 bytes), the rest of the name and the 4-byte size must fit
    // in what is left of the block.
    if (6 + 1 + name_rest + 4 > left) return "an image resource block is cut short";
    uint32_t size = 0;
    if (!r.Skip(name_rest) || !r.U32(size)) return kUnreadable;
    const uint64_t padded = uint64_t{size} + (size & 1);
    // Data is padded to an even length, and the padding must fit in the section too.
    if (padded > end - r.Position()) return "an image resource block runs past its section";
    const uint64_t next = r.Position() + padded;
    // Only 8BIM thumbnails are inspected; other blocks are skipped whole.
    if (std::memcmp(signature, "8BIM", 4) == 0 && (id == 1033 || id == 1036)) {
      std::string why = CheckThumbnail(r, size);
      if (!why.empty()) return why;
    }
    r.Seek(next);
  }
  return {};
}

// Decodes one PackBits row of `count` bytes without keeping its bytes; the
// row must come out exactly `row_bytes` long.
std::string CheckRleRow(PsdReader& data, uint64_t count, uint64_t row_bytes, uint64_t row,
                        uint64_t channel) {
  const std::string where =
      "RLE row " + std::to_string(row + 1) + " of channel " + std::to_string(channel + 1);
  // count comes from the table, so it is checked against the file before any packet is read.
  if (count > data.Left()) return where + " runs past the end of the file";
  uint64_t used = 0, produced = 0;
  // Only the row's decoded length is counted; literal bytes are skipped, not copied, and a control
  // byte of 128 adds nothing.
  while (used < count) {
    uint8_t n = 0;
    if (!data.U8(n)) return kUnreadable;
    ++used;
    if (n < 128) {  // n + 1 literal bytes
      const uint64_t len = uint64_t{n} + 1;
      if (len > count - used) return where + " ends inside a packet";
      if (!data.Skip(len)) return kUnreadable;
      used += len;
      produced += len;
    } else if (n > 128) {  // one byte repeated 257 - n times
      if (used == count) return where + " ends inside a packet";
      if (!data.Skip(1)) return kUnreadable;
      ++used;
      produced += 257u - n;
    }
    // Checked after each packet, so an overlong row is refused as soon as it passes row_bytes.
    if (produced > row_bytes)
      return where + " decodes to more than its " + std::to_string(row_bytes) + " bytes";
  }
  if (produced < row_bytes)
    return where + " decodes to fewer than its " + std::to_string(row_bytes) + " bytes";
  return {};
}

std::string CheckImageData(const PsdSource& source, uint64_t at, const PsdHeader& h,
                           uint16_t& compression) {
  PsdReader r(source, at);
  if (!r.U16(compression)) return "the file ends before the image data";
  if (compression > 1)
    return "the image data uses compression " + std::to_string(compression) +
           " (only raw and RLE are allowed)";
  const uint64_t rows = uint64_t{h.channels} * h.height;
  // At depth 1 eight pixels share a byte, so a width of 10 makes 2-byte rows.
  const uint64_t row_bytes =
      h.depth == 1 ? (uint64_t{h.width} + 7) / 8 : uint64_t{h.width} * (h.depth / 8);
  if (compression == 0) {
    if (rows * row_bytes > r.Left()) return "the image data ends before the last row";
    return {};
  }
  const uint64_t count_bytes = h.version == 1 ? 2 : 4;
  if (rows * count_bytes > r.Left()) return "the RLE row-count table runs past the end of the file";
  // A second reader walks the packed rows while r walks the count table; the rows follow the table
  // without gaps, so data stays in step from one row to the next.
  PsdReader data(source, r.Position() + rows * count_bytes);
  for (uint64_t i = 0; i < rows; ++i) {
    uint64_t count = 0;
    uint16_t c16 = 0;
    uint32_t c32 = 0;
    if (h.version == 1 ? !r.U16(c16) : !r.U32(c32)) return kUnreadable;
    count = h.version == 1 ? c16 : c32;
    // i runs channel-major, so with a height of 100, i = 250 is row 50 of channel 2, reported as
    // row 51 of channel 3.
    std::string why = CheckRleRow(data, count, row_bytes, i % h.height, i / h.height);
    if (!why.empty()) return why;
  }
  return {};
}

PsdValidation Validate(const PsdSource& source, uint64_t budget_bytes) {
  PsdValidation result;
  // Each refusal stores the reason and returns the partly filled result, so the header and
  // header_read stay visible for a refused document.
  auto refuse = [&](std::string why) {
    result.ok = false;
    result.reason = std::move(why);
    return result;
  };
  uint8_t h[kHeaderBytes];
  if (!source.Read(0, h, sizeof h)) return refuse("the file is too short for a Photoshop header");
  if (std::string why = CheckHeader(h, result.header); !why.empty()) return refuse(why);
  result.header_read = true;
  // The budget is checked from the header alone, before any section is walked.
  result.decoded_bytes = EstimateDecodedBytes(result.header);
  if (std::string why =
          PixelBudget(budget_bytes).Refusal(result.decoded_bytes, "the document", " to decode");
      !why.empty())
    return refuse(why);

  // Colour mode data.
  PsdReader r(source, kHeaderBytes);
  uint32_t colour_length;
  if (!r.U32(colour_length)) return refuse("the file ends before the colour mode data");
  if (colour_length > r.Left()) return refuse("the colour mode data runs past the end of the file");
  const auto mode = static_cast<PsdColourMode>(result.header.mode);
  // An indexed document must carry its 768-byte table of reds, greens and blues.
  if (mode == PsdColourMode::kIndexed && colour_length != 768)
    return refuse("indexed documents need a colour table of 768 bytes, this one has " +
                  std::to_string(colour_length));
  // Photoshop keeps the HDR toning settings of 32-bit documents there, and a
  // duotone document its inks and curves; neither holds pixels, so both are
  // skipped.
  if (mode != PsdColourMode::kIndexed && mode != PsdColourMode::kDuotone &&
      result.header.depth != 32 && colour_length != 0)
    return refuse("the colour mode data must be empty in this colour mode");

  uint64_t resources_end = 0;
  // The resources begin right after the colour mode data.
  if (std::string why = CheckResources(source, r.Position() + colour_length, resources_end);
      !why.empty())
    return refuse(why);

  // Layer and mask section: FreeImage skips it by its length.
  PsdReader layers(source, resources_end);
  uint64_t layer_length = 0;
  bool have_length;
  // The layer section's length is four bytes in version 1 and eight in version 2; its contents are
  // not checked, only that they fit in the file.
  if (result.header.version == 1) {
    uint32_t l32 = 0;
    have_length = layers.U32(l32);
    layer_length = l32;
  } else {
    have_length = layers.U64(layer_length);
  }
  if (!have_length) return refuse("the file ends before the layer and mask section");
  if (layer_length > layers.Left())
    return refuse("the layer and mask section runs past the end of the file");

  // The merged image data follows the layer section directly; CheckImageData also reports its
  // compression.
  if (std::string why = CheckImageData(source, layers.Position() + layer_length, result.header,
                                       result.compression);
      !why.empty())
    return refuse(why);
  result.ok = true;
  return result;
}

}  // namespace

uint64_t PixelBudgetBytes(const Settings& settings) {
  return PixelBudget::Of(settings).bytes();
}

// Bits per pixel of the decoded picture, used to estimate its size: RGB at 8 bits with 4 channels
// gives 32, and channels past the fourth are not counted.
unsigned DecodedBitsPerPixel(const PsdHeader& h) {
  switch (static_cast<PsdColourMode>(h.mode)) {
    case PsdColourMode::kBitmap:
      return 1;
    case PsdColourMode::kGreyscale:
    case PsdColourMode::kIndexed:
    case PsdColourMode::kDuotone:
      return h.depth;
    case PsdColourMode::kMultichannel:  // read as grey below three channels, else as CMYK
      return h.channels < 3 ? h.depth : 4u * h.depth;
    default:
      return std::min<unsigned>(h.channels, 4) * h.depth;
  }
}

uint64_t EstimateDecodedBytes(const PsdHeader& h) {
  // Rows are rounded up to four bytes: 3 pixels of 3-channel 8-bit RGB are 72 bits, 9 bytes,
  // rounded to 12.
  const uint64_t pitch = (uint64_t{h.width} * DecodedBitsPerPixel(h) + 31) / 32 * 4;
  return pitch * h.height;
}

std::optional<PsdHeader> ReadPsdHeader(const PsdSource& source) {
  uint8_t h[kHeaderBytes];
  PsdHeader header;
  // A header that breaks any rule gives nothing, without a reason.
  if (!source.Read(0, h, sizeof h) || !CheckHeader(h, header).empty()) return std::nullopt;
  return header;
}

std::optional<PsdHeader> ReadPsdHeaderOfFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  uint8_t h[kHeaderBytes];
  struct stat info {};
  // The file is opened without blocking and read only when it is a regular file, then closed
  // before the header is checked.
  const bool read_all = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                        PsdFileSource(fd, static_cast<uint64_t>(info.st_size)).Read(0, h, sizeof h);
  close(fd);
  PsdHeader header;
  if (!read_all || !CheckHeader(h, header).empty()) return std::nullopt;
  return header;
}

std::optional<uint64_t> EstimateDecodedBytesOfFile(const std::string& path) {
  const std::optional<PsdHeader> header = ReadPsdHeaderOfFile(path);
  if (!header) return std::nullopt;
  return EstimateDecodedBytes(*header);
}

PsdValidation ValidatePsd(std::span<const uint8_t> bytes, uint64_t budget_bytes) {
  // The memory source is a view of the span and lives until Validate returns.
  return Validate(PsdMemorySource(bytes), budget_bytes);
}

PsdValidation ValidatePsd(const PsdSource& source, uint64_t budget_bytes) {
  return Validate(source, budget_bytes);
}

PsdValidation ValidatePsdFile(const std::string& path, uint64_t budget_bytes) {
  const PsdFile file(path);
  // An open failure returns a result carrying only the open error as its reason.
  if (!file.ok()) {
    PsdValidation result;
    result.reason = file.error();
    return result;
  }
  return Validate(file.source(), budget_bytes);
}

}  // namespace pictavo
