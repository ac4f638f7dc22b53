/*
 * Walks the colour mode data and the image resource blocks, and keeps what changes how pixels are
 * read: the indexed palette, the ICC profile, the resolution and the real-merged-data flag. A
 * damaged block ends the walk and returns what was collected so far; only an unreadable header,
 * colour data or section length fails.
 */
#include "formats/psd_resources.h"

namespace pictavo {
namespace {

constexpr uint64_t kColourModeAt = 26;
constexpr uint16_t kIndexedMode = 2;
constexpr uint16_t kResolutionInfo = 1005;
constexpr uint16_t kIccProfile = 1039;
constexpr uint16_t kVersionInfo = 1057;

// Callers bound n first, to 768 or to kMaxIccProfileBytes.
bool ReadBytes(PsdReader& r, uint32_t n, std::vector<uint8_t>& out) {
  out.resize(n);
  for (uint8_t& b : out)
    if (!r.U8(b)) return false;
  return true;
}

// ResolutionInfo: horizontal 16.16 fixed, its unit, the width unit, then the
// same for the vertical. Unit 2 is pixels per centimetre.
void ReadResolution(PsdReader& r, uint32_t size, PsdResources& out) {
  if (size < 16) return;
  uint32_t h = 0, v = 0;
  uint16_t h_unit = 0, v_unit = 0, skip = 0;
  // Reads 14 bytes: the horizontal value and unit, the skipped width unit, then the vertical value
  // and unit.
  if (!r.U32(h) || !r.U16(h_unit) || !r.U16(skip) || !r.U32(v) || !r.U16(v_unit)) return;
  auto per_inch = [](uint32_t fixed, uint16_t unit) {
    // 16.16 fixed point: 0x00480000 is 72.0; with unit 2, 28.35 per centimetre becomes 72 per
    // inch.
    const double value = fixed / 65536.0;
    return unit == 2 ? value * 2.54 : value;
  };
  if (h > 0) out.dpi_x = per_inch(h, h_unit);
  if (v > 0) out.dpi_y = per_inch(v, v_unit);
}

}  // namespace

std::optional<PsdResources> ReadPsdResources(const PsdSource& source, std::string& failure) {
  PsdResources out;
  uint8_t mode_bytes[2];
  if (!source.Read(24, mode_bytes, 2)) {
    failure = "the file is too short for a Photoshop header";
    return std::nullopt;
  }
  const uint16_t mode = static_cast<uint16_t>(mode_bytes[0] << 8 | mode_bytes[1]);

  PsdReader r(source, kColourModeAt);
  uint32_t colour_length = 0;
  if (!r.U32(colour_length) || colour_length > r.Left()) {
    failure = "the colour mode data cannot be read";
    return std::nullopt;
  }
  // Only a 768-byte table of an indexed document is kept; other colour data is skipped by its
  // length.
  if (mode == kIndexedMode && colour_length == 768) {
    if (!ReadBytes(r, 768, out.palette)) {
      failure = "the colour table cannot be read";
      return std::nullopt;
    }
  } else if (!r.Skip(colour_length)) {
    failure = "the colour mode data cannot be read";
    return std::nullopt;
  }

  uint32_t length = 0;
  if (!r.U32(length) || length > r.Left()) {
    failure = "the image resources cannot be read";
    return std::nullopt;
  }
  const uint64_t end = r.Position() + length;
  // Blocks: signature, id, padded Pascal name, size, data padded to even.
  while (end - r.Position() >= 12) {
    uint32_t signature = 0, size = 0;
    uint16_t id = 0;
    uint8_t name_length = 0;
    if (!r.U32(signature) || !r.U16(id) || !r.U8(name_length)) break;
    // The name with its length byte is padded to an even size; the length byte is already read, so
    // length 0 leaves one pad byte to skip and length 3 leaves three.
    const uint64_t name_rest = (uint64_t{name_length} + 2) / 2 * 2 - 1;
    if (name_rest + 4 > end - r.Position() || !r.Skip(name_rest) || !r.U32(size)) break;
    const uint64_t padded = uint64_t{size} + (size & 1);
    if (padded > end - r.Position()) break;
    const uint64_t next = r.Position() + padded;
    if (signature == 0x3842494D) {  // "8BIM"
      if (id == kIccProfile && size <= kMaxIccProfileBytes) {
        // A failed read leaves no partial profile.
        if (!ReadBytes(r, size, out.icc_profile)) out.icc_profile.clear();
      } else if (id == kResolutionInfo) {
        ReadResolution(r, size, out);
      } else if (id == kVersionInfo && size >= 5) {
        uint32_t version = 0;
        uint8_t real = 1;
        if (r.U32(version) && r.U8(real)) out.real_merged_data = real != 0;
      }
    }
    // Seeking to the block's end skips any data the branches above left unread.
    r.Seek(next);
  }
  return out;
}

std::optional<PsdResources> ReadPsdResourcesOfFile(const std::string& path, std::string& failure) {
  const PsdFile file(path);
  if (!file.ok()) {
    failure = file.error();
    return std::nullopt;
  }
  const PsdFileSource source = file.source();
  return ReadPsdResources(source, failure);
}

}  // namespace pictavo
