/*
 * Reads the layer and mask section of a PSD document from a PsdSource and decodes single channels
 * on request. Read checks the header through ValidatePsd and skips the colour mode data and image
 * resources. It then walks each layer record and places every channel's data after the records, in
 * record order. When the layer information holds no layers, an Lr16 or Lr32 block in the section
 * can supply them. DecodePsdChannel fills a buffer of the caller's for one channel by copying,
 * unpacking PackBits rows or inflating zlib data. Failures come back as plain reason strings,
 * empty meaning success.
 */
#include "formats/psd_layers.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace pictavo {
namespace {

// Read starts its PsdReader at this offset, right after the fixed header that ValidatePsd checks.
constexpr uint64_t kHeaderBytes = 26;
// ReadRecord refuses a record that declares more channels than this, before it resizes the layer's
// channel vector.
constexpr uint16_t kMaxLayerChannels = 56;
// No document is larger; a layer may reach past the canvas but not this far.
constexpr uint64_t kMaxLayerSide = 300000;
// Rect, channel count, blend signature and key, four bytes of settings, the
// extra data length: the smallest record there is.
constexpr uint64_t kMinRecordBytes = 16 + 2 + 4 + 4 + 4 + 4;
// Inflate reads compressed input in pieces of this size, so its input buffer stays the same size
// however long the channel data is.
constexpr size_t kChunk = 64 * 1024;
// A read that the bounds checks promised fails: the file changed or broke.
constexpr const char* kUnreadable = "the file could not be read to its end";

// Keys are four bytes with no terminator, so exactly four bytes are compared; "hue " keeps its
// trailing space for that reason.
bool IsKey(const char* key, const char* name) {
  return std::memcmp(key, name, 4) == 0;
}

bool IsOneOf(const char* key, std::initializer_list<const char*> names) {
  return std::any_of(names.begin(), names.end(), [&](const char* n) { return IsKey(key, n); });
}

// Keys whose length is 8 bytes in the large document format.
bool HasWideLength(const char* key) {
  // Consulted only when the header version is 2; in other documents every block length is 4 bytes.
  return IsOneOf(key, {"LMsk", "Lr16", "Lr32", "Layr", "Mt16", "Mt32", "Mtrn", "Alph", "FMsk",
                       "lnk2", "FEid", "FXid", "PxSD"});
}

// ReadKey keeps only the first such key a layer carries and does not read the block's contents.
bool IsAdjustmentOrFill(const char* key) {
  return IsOneOf(key,
                 {"SoCo", "GdFl", "PtFl", "brit", "levl", "curv", "expA", "vibA", "hue ", "hue2",
                  "blnc", "blwh", "phfl", "mixr", "clrL", "nvrt", "post", "thrs", "grdm", "selc"});
}

// Layers are numbered from 1 in reading order, because ReadLayerInfo passes i + 1.
std::string LayerName(uint32_t number) {
  return "layer " + std::to_string(number);
}

// Names a channel for reason lines; an id other than the three special ones reads as, for example,
// "channel 0 of layer 2".
std::string ChannelName(const PsdChannel& c) {
  std::string what;
  switch (c.id) {
    case kPsdTransparencyChannel:
      what = "the transparency channel";
      break;
    case kPsdUserMaskChannel:
      what = "the layer mask";
      break;
    case kPsdRealUserMaskChannel:
      what = "the second layer mask";
      break;
    default:
      what = "channel " + std::to_string(c.id);
      break;
  }
  return what + " of " + LayerName(c.layer);
}

uint64_t RowBytes(uint64_t width, uint16_t depth) {
  // Depth 1 packs eight pixels per byte with the last byte padded, so width 10 gives 2 bytes; at
  // 16 bits, width 10 gives 20 bytes.
  return depth == 1 ? (width + 7) / 8 : width * (depth / 8);
}

// Widens a 4-byte length to 64 bits or reads 8 bytes for wide fields; value is written even when
// the read fails, so callers must test the result.
bool Length(PsdReader& r, bool wide, uint64_t& value) {
  if (wide) return r.U64(value);
  uint32_t v32 = 0;
  const bool ok = r.U32(v32);
  value = v32;
  return ok;
}

// Reads the four bytes one at a time, failing as soon as any byte cannot be read.
bool Key(PsdReader& r, char key[4]) {
  for (int i = 0; i < 4; ++i) {
    uint8_t b = 0;
    if (!r.U8(b)) return false;
    key[i] = static_cast<char>(b);
  }
  return true;
}

bool IsSignature(const char* s) {
  // Additional information blocks may carry either signature, while the blend mode checks accept
  // only "8BIM".
  return IsKey(s, "8BIM") || IsKey(s, "8B64");
}

// Reads a rect of four signed 32-bit numbers; refuses an upside-down or
// oversized one.
std::string ReadRect(PsdReader& r, PsdRect& rect, const std::string& what) {
  uint32_t v[4];
  for (uint32_t& x : v)
    if (!r.U32(x)) return kUnreadable;
  // The values are read unsigned and then cast, so 0xFFFFFFF6 becomes -10; this lets a layer lie
  // partly above or left of the canvas.
  rect.top = static_cast<int32_t>(v[0]);
  rect.left = static_cast<int32_t>(v[1]);
  rect.bottom = static_cast<int32_t>(v[2]);
  rect.right = static_cast<int32_t>(v[3]);
  // Equal edges pass, so a rect may be empty.
  if (rect.bottom < rect.top || rect.right < rect.left)
    return what + " has bounds whose bottom or right edge lies before its top or left edge";
  if (rect.Width() > kMaxLayerSide || rect.Height() > kMaxLayerSide)
    return what + " is " + std::to_string(rect.Width()) + " x " + std::to_string(rect.Height()) +
           " pixels, larger than any document can be";
  return {};
}

// The layer mask data of a record: its size is 0, 20, or 36 and more.
std::string ReadMask(PsdReader& r, uint64_t end, PsdLayer& layer, uint32_t number) {
  const std::string who = LayerName(number) + "'s mask";
  uint32_t size = 0;
  // The remaining room is checked before every read, so not even the size field is taken from
  // beyond the record's extra data.
  if (end - r.Position() < 4 || !r.U32(size)) return who + " data runs past its record";
  if (size > end - r.Position()) return who + " data runs past its record";
  // A size of 0 means no mask, and mask.present stays false.
  if (size == 0) return {};
  if (size < 20)
    return who + " data is " + std::to_string(size) + " bytes long (0 or at least 20 are allowed)";
  const uint64_t start = r.Position();
  // All later reads are bounded by mask_end, and the final Seek lands there whatever was read, so
  // unknown trailing bytes are skipped.
  const uint64_t mask_end = start + size;
  PsdLayerMask& mask = layer.mask;
  mask.present = true;
  if (std::string why = ReadRect(r, mask.rect, who); !why.empty()) return why;
  if (!r.U8(mask.default_colour) || !r.U8(mask.flags)) return kUnreadable;
  if (mask.flags & 0x10) {  // mask parameters follow
    uint8_t which = 0;
    if (mask_end - r.Position() < 1 || !r.U8(which)) return who + " parameters are cut short";
    const auto need = [&](uint64_t n) { return mask_end - r.Position() >= n; };
    uint8_t byte = 0;
    uint64_t bits = 0;
    if (which & 0x01) {
      if (!need(1) || !r.U8(mask.density)) return who + " parameters are cut short";
    }
    if (which & 0x02) {
      if (!need(8) || !r.U64(bits)) return who + " parameters are cut short";
      // The eight bytes are copied bit for bit into feather rather than converted as an integer.
      std::memcpy(&mask.feather, &bits, sizeof bits);
    }
    if (which & 0x04) {  // the vector mask's density and feather
      // This byte and the 8 bytes under 0x08 are read only to step past them, and their values are
      // dropped.
      if (!need(1) || !r.U8(byte)) return who + " parameters are cut short";
    }
    if (which & 0x08) {
      if (!need(8) || !r.U64(bits)) return who + " parameters are cut short";
    }
  }
  // Beside a vector mask, the pixel mask's own settings follow.
  if (size != 20 && mask_end - r.Position() >= 18) {
    // The second block is flags, default colour and a 16-byte rect, which fit exactly in the 18
    // bytes required; a size of 20 never has it.
    PsdLayerMask& real = layer.real_mask;
    real.present = true;
    if (!r.U8(real.flags) || !r.U8(real.default_colour)) return kUnreadable;
    if (std::string why = ReadRect(r, real.rect, who); !why.empty()) return why;
    // The second mask reuses the density and feather read from the parameter block above.
    real.density = mask.density;
    real.feather = mask.feather;
  }
  r.Seek(mask_end);
  return {};
}

// Blending ranges are "Blend If" settings; the default passes every value:
// each range is black 0, 0 and white 255, 255.
std::string ReadBlendingRanges(PsdReader& r, uint64_t end, PsdLayer& layer, uint32_t number) {
  uint32_t size = 0;
  if (end - r.Position() < 4 || !r.U32(size) || size > end - r.Position())
    return LayerName(number) + "'s blending ranges run past its record";
  // A length that is not a multiple of four can never count as default; a length of 0 does. Size 8
  // holding 0 0 255 255 0 0 255 255 stays true.
  layer.default_blending_ranges = size % 4 == 0;
  static const uint8_t kDefault[4] = {0, 0, 255, 255};
  // The whole block is consumed byte by byte, which leaves the reader at the layer name.
  for (uint32_t i = 0; i < size; ++i) {
    uint8_t b = 0;
    if (!r.U8(b)) return kUnreadable;
    if (b != kDefault[i % 4]) layer.default_blending_ranges = false;
  }
  return {};
}

// The additional information blocks the renderer needs to know about.
std::string ReadKey(PsdReader& r, const char* key, uint64_t length, PsdLayer& layer,
                    uint32_t number) {
  // Only the fields that are needed are read; ReadLayerBlocks seeks to the block's end afterwards,
  // and each length check keeps these reads inside the block.
  const std::string who = LayerName(number) + "'s '" + std::string(key, 4) + "' information";
  if (IsKey(key, "iOpa")) {
    if (length < 1 || !r.U8(layer.fill_opacity)) return who + " is too short";
  } else if (IsKey(key, "lsct") || IsKey(key, "lsdk")) {
    uint32_t type = 0;
    if (length < 4 || !r.U32(type)) return who + " is too short";
    // Types 0 to 3 map directly onto PsdGroupMark, and any other value is refused.
    if (type > 3) return who + " names the unknown group type " + std::to_string(type);
    layer.group = static_cast<PsdGroupMark>(type);
    char signature[4], blend[4];
    // The blend signature and key are optional, so a block of 4 to 11 bytes sets only the group
    // type.
    if (length >= 12) {
      if (!Key(r, signature) || !Key(r, blend)) return kUnreadable;
      if (!IsKey(signature, "8BIM")) return who + " has no valid blend signature";
      layer.group_blend_key.assign(blend, 4);
    }
  } else if (IsAdjustmentOrFill(key)) {
    // Only the first key is kept when a layer carries several.
    if (layer.adjustment_key.empty()) layer.adjustment_key.assign(key, 4);
  } else if (IsOneOf(key, {"SoLd", "PlLd", "SoLE"})) {
    if (layer.smart_object_key.empty()) layer.smart_object_key.assign(key, 4);
  } else if (IsOneOf(key, {"lrFX", "lfx2", "lmfx"})) {
    if (layer.effects_key.empty()) layer.effects_key.assign(key, 4);
  } else if (IsKey(key, "vmsk") || IsKey(key, "vsms")) {
    uint32_t version = 0, flags = 0;
    if (length < 8 || !r.U32(version) || !r.U32(flags)) return who + " is too short";
    // A vector mask block that is present but disabled leaves vector_mask false.
    layer.vector_mask = (flags & 0x04) == 0;  // bit 2: disabled
  } else if (IsKey(key, "knko")) {
    uint8_t on = 0;
    if (length < 1 || !r.U8(on)) return who + " is too short";
    layer.knockout = on != 0;
  } else if (IsOneOf(key, {"artb", "artd", "abdd"})) {
    // The block's presence alone marks an artboard, and its contents are not read.
    layer.artboard = true;
  }
  return {};
}

// Additional information blocks from the reader up to `end`: within a layer
// record (padded to even lengths) when `layer` is given.
std::string ReadLayerBlocks(PsdReader& r, uint64_t end, bool wide_format, PsdLayer& layer,
                            uint32_t number) {
  // Twelve bytes hold the signature, the key and the shortest length; when fewer remain, the loop
  // ends without refusing.
  while (end - r.Position() >= 12) {
    char signature[4], key[4];
    if (!Key(r, signature) || !Key(r, key)) return kUnreadable;
    if (!IsSignature(signature))
      return LayerName(number) + " has additional information without a valid signature";
    uint64_t length = 0;
    // In version 2 documents only some keys widen their length to 8 bytes, so the width is chosen
    // per block.
    const bool wide = wide_format && HasWideLength(key);
    if (end - r.Position() < (wide ? 8u : 4u) || !Length(r, wide, length) ||
        length > end - r.Position())
      return LayerName(number) + "'s '" + std::string(key, 4) +
             "' information runs past its record";
    const uint64_t next = r.Position() + length;
    if (std::string why = ReadKey(r, key, length, layer, number); !why.empty()) return why;
    // Inside a record, lengths are padded to an even size, so a 5-byte block advances 6. The min
    // keeps a pad byte at the very end from passing `end`.
    r.Seek(std::min(end, next + (length & 1)));
  }
  return {};
}

std::string ReadRecord(PsdReader& r, uint64_t end, uint16_t version, uint32_t number,
                       PsdLayer& layer) {
  const std::string who = LayerName(number);
  // Version 2 uses 8-byte channel lengths, which makes each channel entry 10 bytes instead of 6.
  const bool wide = version == 2;
  if (end - r.Position() < kMinRecordBytes)
    return who + "'s record runs past the layer information";
  if (std::string why = ReadRect(r, layer.rect, who); !why.empty()) return why;
  uint16_t count = 0;
  if (!r.U16(count)) return kUnreadable;
  if (count > kMaxLayerChannels)
    return who + " has " + std::to_string(count) + " channels (at most " +
           std::to_string(kMaxLayerChannels) + " are allowed)";
  // The channel entries and the 16 fixed bytes after them must fit. For example, 3 channels in
  // version 1 need 3 * 6 + 16 = 34 bytes. Because count is at most 56, the product cannot
  // overflow.
  const uint64_t entry = wide ? 10 : 6;
  if (count * entry + 16 > end - r.Position())
    return who + "'s record runs past the layer information";
  // The resize happens only after that check, so a record cannot grow the vector beyond what its
  // bytes allow.
  layer.channels.resize(count);
  for (PsdChannel& c : layer.channels) {
    uint16_t id = 0;
    if (!r.U16(id) || !Length(r, wide, c.length)) return kUnreadable;
    c.id = static_cast<int16_t>(id);
    // Each channel keeps its layer number so that ChannelName can name it in later reason lines.
    c.layer = number;
  }
  char signature[4], blend[4];
  uint8_t filler = 0;
  if (!Key(r, signature) || !Key(r, blend)) return kUnreadable;
  if (!IsKey(signature, "8BIM")) return who + "'s blend mode has no valid signature";
  layer.blend_key.assign(blend, 4);
  uint32_t extra = 0;
  // filler is read only to step past it.
  if (!r.U8(layer.opacity) || !r.U8(layer.clipping) || !r.U8(layer.flags) || !r.U8(filler) ||
      !r.U32(extra))
    return kUnreadable;
  // From here on, every read in the record is bounded by extra_end rather than by `end`.
  if (extra > end - r.Position()) return who + "'s extra data runs past the layer information";
  const uint64_t extra_end = r.Position() + extra;

  if (std::string why = ReadMask(r, extra_end, layer, number); !why.empty()) return why;
  if (std::string why = ReadBlendingRanges(r, extra_end, layer, number); !why.empty()) return why;
  uint8_t name_length = 0;
  if (extra_end - r.Position() < 1 || !r.U8(name_length))
    return who + "'s name runs past its record";
  // The length byte and the name together fill a multiple of 4, and name_rest counts what follows
  // the length byte. Length 5 gives (5 + 1 + 3) / 4 * 4 - 1 = 7 bytes, the last 2 padding; length
  // 0 gives 3.
  const uint64_t name_rest = (uint64_t{name_length} + 1 + 3) / 4 * 4 - 1;
  if (name_rest > extra_end - r.Position()) return who + "'s name runs past its record";
  for (uint64_t i = 0; i < name_rest; ++i) {
    uint8_t b = 0;
    if (!r.U8(b)) return kUnreadable;
    // Padding bytes are read but not appended to the name.
    if (i < name_length) layer.name.push_back(static_cast<char>(b));
  }
  if (std::string why = ReadLayerBlocks(r, extra_end, wide, layer, number); !why.empty())
    return why;
  // The Seek skips whatever the block loop left unread, such as fewer than 12 trailing bytes.
  r.Seek(extra_end);

  // Channel sizes: the layer's rect, or its mask's.
  for (PsdChannel& c : layer.channels) {
    // This is done after the extra data because the mask rects are only known once ReadMask has
    // run.
    const PsdRect& rect = c.id == kPsdUserMaskChannel       ? layer.mask.rect
                          : c.id == kPsdRealUserMaskChannel ? layer.real_mask.rect
                                                            : layer.rect;
    c.width = static_cast<uint32_t>(rect.Width());
    c.height = static_cast<uint32_t>(rect.Height());
  }
  return {};
}

// Where each channel's data lies, and whether it can hold its pixels.
std::string PlaceChannels(const PsdSource& source, uint64_t& at, uint64_t end,
                          const PsdHeader& header, std::vector<PsdLayer>& layers) {
  // Channel data follows all records in record and channel-entry order, so a running offset `at`
  // gives each channel its place.
  for (PsdLayer& layer : layers) {
    for (PsdChannel& c : layer.channels) {
      // The comparison is written as end - at so that a huge length cannot overflow a sum.
      if (c.length > end - at)
        return "the pixel data of " + ChannelName(c) + " runs past the layer information";
      c.offset = at;
      at += c.length;
      // An empty channel is still placed, but its compression field is not read.
      if (c.length == 0) continue;
      if (c.length < 2) return ChannelName(c) + " is too short for its compression field";
      uint8_t field[2];
      if (!source.Read(c.offset, field, 2)) return kUnreadable;
      // The compression field is read big-endian from the first two bytes of the channel's data.
      c.compression = static_cast<uint16_t>(field[0] << 8 | field[1]);
      if (c.compression > 3)
        return ChannelName(c) + " uses the unknown compression " + std::to_string(c.compression);
      const uint64_t data = c.length - 2;
      // Only sizes are checked here: raw data against the channel's pixels and RLE data against
      // its row table. ZIP data is checked only when it is inflated.
      if (c.compression == 0 && data < PsdChannelBytes(c, header.depth))
        return ChannelName(c) + " holds fewer bytes than its pixels";
      // RLE data starts with one count per row, 2 bytes each or 4 in version 2, so 100 rows in
      // version 1 need 200 bytes.
      if (c.compression == 1 && data < uint64_t{c.height} * (header.version == 2 ? 4 : 2))
        return "the RLE row table of " + ChannelName(c) + " runs past its data";
    }
  }
  return {};
}

// The layer info: count, records, channel data, within [at, end).
std::string ReadLayerInfo(const PsdSource& source, uint64_t at, uint64_t end, PsdLayers& out) {
  PsdReader r(source, at);
  uint16_t raw_count = 0;
  if (end - at < 2 || !r.U16(raw_count)) return "the layer information is too short for its count";
  // The count is signed. A negative count sets merged_alpha and its magnitude is the layer count,
  // so 0xFFFD gives -3 and therefore 3 layers.
  const int32_t signed_count = static_cast<int16_t>(raw_count);
  out.merged_alpha = signed_count < 0;
  const uint64_t count = static_cast<uint64_t>(signed_count < 0 ? -signed_count : signed_count);
  // A count the remaining bytes could never hold is refused before resize allocates the records;
  // count is at most 32768, so the product cannot overflow.
  if (count * kMinRecordBytes > end - r.Position())
    return "the layer information is too short for its " + std::to_string(count) + " layers";
  out.layers.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    if (std::string why = ReadRecord(r, end, out.header.version, i + 1, out.layers[i]);
        !why.empty())
      return why;
  }
  // The reader now sits right after the last record, which is where channel data begins.
  uint64_t data_at = r.Position();
  return PlaceChannels(source, data_at, end, out.header, out.layers);
}

PsdLayers Read(const PsdSource& source) {
  PsdLayers result;
  // Every refusal passes through this lambda, so ok is false, the layers are cleared and the
  // reason is set; result is returned by move.
  auto refuse = [&](std::string why) {
    result.ok = false;
    result.reason = std::move(why);
    result.layers.clear();
    return std::move(result);
  };
  // The header's checks are the validator's, run on the header alone.
  uint8_t h[kHeaderBytes];
  // A file shorter than the header is passed as it is, so ValidatePsd gives its own reason for the
  // short header.
  const size_t got = static_cast<size_t>(std::min<uint64_t>(source.Size(), kHeaderBytes));
  if (!source.Read(0, h, got)) return refuse(kUnreadable);
  // The budget is unlimited, so only the header's own checks can refuse here, not its size.
  const PsdValidation header = ValidatePsd({h, got}, std::numeric_limits<uint64_t>::max());
  if (!header.header_read) return refuse(header.reason);
  result.header = header.header;
  const bool wide = result.header.version == 2;

  PsdReader r(source, kHeaderBytes);
  uint32_t colour = 0, resources = 0;
  if (!r.U32(colour)) return refuse("the file ends before the colour mode data");
  if (!r.Skip(colour)) return refuse("the colour mode data runs past the end of the file");
  if (!r.U32(resources)) return refuse("the file ends before the image resources");
  if (!r.Skip(resources)) return refuse("the image resources run past the end of the file");
  uint64_t section = 0;
  if (!Length(r, wide, section)) return refuse("the file ends before the layer and mask section");
  // r.Left() is the number of bytes after the reader, and a longer section is refused before
  // section_end is formed.
  if (section > r.Left()) return refuse("the layer and mask section runs past the end of the file");
  const uint64_t section_end = r.Position() + section;
  // ok is set before the optional parts, so a file with an empty section is accepted with no
  // layers.
  result.ok = true;
  if (section == 0) return result;

  uint64_t info = 0;
  if (section_end - r.Position() < (wide ? 8u : 4u) || !Length(r, wide, info))
    return refuse("the layer and mask section is too short for its layer information");
  if (info > section_end - r.Position())
    return refuse("the layer information runs past the layer and mask section");
  const uint64_t info_end = r.Position() + info;
  // An empty layer information block leaves layers empty, so the Lr16/Lr32 search below can fill
  // them.
  if (info > 0) {
    if (std::string why = ReadLayerInfo(source, r.Position(), info_end, result); !why.empty())
      return refuse(why);
  }
  // This seeks past the layer information however much ReadLayerInfo's own reader consumed.
  r.Seek(info_end);

  // The global layer mask, then additional information, where "Lr16" and
  // "Lr32" hold the layers of deeper documents.
  if (section_end - r.Position() < 4) return result;
  uint32_t global_mask = 0;
  if (!r.U32(global_mask)) return refuse(kUnreadable);
  if (global_mask > section_end - r.Position())
    return refuse("the global layer mask information runs past the layer and mask section");
  // Only the length matters, and it was already bounded above, so the contents are skipped.
  r.Skip(global_mask);
  while (section_end - r.Position() >= 12) {
    char signature[4], key[4];
    if (!Key(r, signature) || !Key(r, key)) return refuse(kUnreadable);
    // Some writers pad the section's end; there is nothing more to read.
    if (!IsSignature(signature)) break;
    const bool wide_length = wide && HasWideLength(key);
    uint64_t length = 0;
    if (section_end - r.Position() < (wide_length ? 8u : 4u) || !Length(r, wide_length, length) ||
        length > section_end - r.Position())
      return refuse("the layer and mask section's '" + std::string(key, 4) +
                    "' information runs past its section");
    // Here padding goes to 4 bytes, so a length of 5 advances 8 and a length of 8 advances 8.
    const uint64_t next = r.Position() + length;
    // This applies only when no layers came from the layer information; a filled block sets
    // in_global_info to record where the layers came from.
    if ((IsKey(key, "Lr16") || IsKey(key, "Lr32")) && result.layers.empty()) {
      result.in_global_info = true;
      if (std::string why = ReadLayerInfo(source, r.Position(), next, result); !why.empty())
        return refuse(why);
    }
    // Blocks here are padded to four bytes.
    r.Seek(std::min(section_end, next + (4 - length % 4) % 4));
  }
  return result;
}

// PackBits rows of the channel into `out`; every row must decode to exactly
// its length.
std::string DecodeRle(const PsdSource& source, uint16_t version, const PsdChannel& c,
                      uint16_t depth, std::span<uint8_t> out) {
  // Rows are decoded one at a time from two readers: one walks the table of per-row byte counts,
  // and the other walks the packed data that follows the table.
  const uint64_t row_bytes = RowBytes(c.width, depth);
  const uint64_t count_bytes = version == 2 ? 4 : 2;
  const uint64_t table = uint64_t{c.height} * count_bytes;
  const uint64_t end = c.offset + c.length;
  // c.length is at least 2 here, because DecodePsdChannel checks it before calling.
  if (table > c.length - 2) return "the RLE row table of " + ChannelName(c) + " runs past its data";
  PsdReader counts(source, c.offset + 2);
  PsdReader data(source, c.offset + 2 + table);
  for (uint64_t row = 0; row < c.height; ++row) {
    const std::string where = "RLE row " + std::to_string(row + 1) + " of " + ChannelName(c);
    uint64_t count = 0;
    uint16_t count16 = 0;
    uint32_t count32 = 0;
    if (version == 2 ? !counts.U32(count32) : !counts.U16(count16)) return kUnreadable;
    count = version == 2 ? count32 : count16;
    // Each row's count is checked against the bytes left in the channel, so counts that together
    // run past the data fail at the first row that overruns.
    if (count > end - data.Position()) return where + " runs past its data";
    uint8_t* line = out.data() + row * row_bytes;
    uint64_t used = 0, produced = 0;
    while (used < count) {
      uint8_t n = 0;
      if (!data.U8(n)) return kUnreadable;
      ++used;
      if (n == 128) continue;
      // n below 128 copies n + 1 literal bytes, n above 128 repeats the next byte 257 - n times,
      // and 128 does nothing. For example, 0xFE repeats a byte 3 times and 0x02 copies 3 bytes.
      const uint64_t len = n < 128 ? uint64_t{n} + 1 : 257u - n;
      // This is checked before writing, so no packet writes past its row in `out`.
      if (produced + len > row_bytes)
        return where + " decodes to more than its " + std::to_string(row_bytes) + " bytes";
      if (n < 128) {
        if (len > count - used) return where + " ends inside a packet";
        for (uint64_t i = 0; i < len; ++i)
          if (!data.U8(line[produced + i])) return kUnreadable;
        used += len;
      } else {
        uint8_t value = 0;
        if (used == count) return where + " ends inside a packet";
        if (!data.U8(value)) return kUnreadable;
        ++used;
        std::memset(line + produced, value, static_cast<size_t>(len));
      }
      produced += len;
    }
    if (produced < row_bytes)
      return where + " decodes to fewer than its " + std::to_string(row_bytes) + " bytes";
  }
  return {};
}

// Ties inflateInit and inflateEnd to one scope, so every return from Inflate releases zlib's
// state. Copying is deleted so that two copies cannot both end the same stream.
class Inflater {
 public:
  Inflater() { ok_ = inflateInit(&stream_) == Z_OK; }
  ~Inflater() {
    if (ok_) inflateEnd(&stream_);
  }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
  bool ok() const { return ok_; }
  z_stream& stream() { return stream_; }

 private:
  // Zero-initialising leaves zalloc, zfree and opaque null, which tells inflateInit to use zlib's
  // default allocator.
  z_stream stream_{};
  bool ok_ = false;
};

// Inflates the channel's ZIP data into `out`; the stream must fill it exactly.
std::string Inflate(const PsdSource& source, const PsdChannel& c, std::span<uint8_t> out) {
  const std::string who = "the ZIP data of " + ChannelName(c);
  Inflater inflater;
  if (!inflater.ok()) return "the ZIP decoder could not be started";
  z_stream& z = inflater.stream();
  std::vector<uint8_t> input(kChunk);
  uint8_t spill = 0;  // where a stream that runs long shows it
  uint64_t at = c.offset + 2;
  const uint64_t end = c.offset + c.length;
  for (;;) {
    // Input is refilled only once zlib has taken all of the previous chunk.
    if (z.avail_in == 0 && at < end) {
      const size_t n = static_cast<size_t>(std::min<uint64_t>(end - at, input.size()));
      if (!source.Read(at, input.data(), n)) return kUnreadable;
      at += n;
      z.next_in = input.data();
      z.avail_in = static_cast<uInt>(n);
    }
    // total_out counts everything produced so far, so it is also the write offset into out.
    const uint64_t produced = z.total_out;
    if (produced < out.size()) {
      z.next_out = out.data() + produced;
      // avail_out is an unsigned int, so each call is offered at most 1 GiB of out.
      z.avail_out = static_cast<uInt>(std::min<uint64_t>(out.size() - produced, 1u << 30));
    } else {
      // Once out is full, one spare byte is offered; any output into it means the stream is longer
      // than the channel, which the total_out check then catches.
      z.next_out = &spill;
      z.avail_out = 1;
    }
    const int status = inflate(&z, Z_NO_FLUSH);
    if (z.total_out > out.size())
      return who + " inflates to more than its " + std::to_string(out.size()) + " bytes";
    if (status == Z_STREAM_END) break;
    if (status == Z_OK) continue;
    // Z_BUF_ERROR with no input left and the channel's data used up means the stream needed more
    // bytes than the channel holds.
    if (status == Z_BUF_ERROR && z.avail_in == 0 && at >= end) return who + " is cut short";
    return who + " is damaged";
  }
  if (z.total_out < out.size())
    return who + " inflates to fewer than its " + std::to_string(out.size()) + " bytes";
  return {};
}

// Undoes the per-row horizontal delta of ZIP with prediction.
std::string Unpredict(const PsdChannel& c, uint16_t depth, std::span<uint8_t> out) {
  if (depth != 8 && depth != 16)
    return ChannelName(c) + " uses ZIP with prediction at " + std::to_string(depth) +
           " bits, which is not supported";
  const uint64_t row_bytes = RowBytes(c.width, depth);
  for (uint64_t y = 0; y < c.height; ++y) {
    uint8_t* row = out.data() + y * row_bytes;
    if (depth == 8) {
      // An 8-bit row holds byte deltas that become running sums: the stored bytes 10 5 250 become
      // 10 15 9, wrapping modulo 256.
      for (uint64_t x = 1; x < c.width; ++x) row[x] = static_cast<uint8_t>(row[x] + row[x - 1]);
    } else {
      uint16_t previous = 0;
      for (uint64_t x = 0; x < c.width; ++x) {
        // 16-bit samples are big-endian, and previous starts at 0, so the first sample of each row
        // is unchanged.
        const auto value = static_cast<uint16_t>((row[2 * x] << 8 | row[2 * x + 1]) + previous);
        row[2 * x] = static_cast<uint8_t>(value >> 8);
        row[2 * x + 1] = static_cast<uint8_t>(value);
        previous = value;
      }
    }
  }
  return {};
}

}  // namespace

// Returns the first channel with the id, or nullptr; the pointer stays valid only while channels
// is not resized.
const PsdChannel* PsdLayer::Channel(int16_t id) const {
  for (const PsdChannel& c : channels)
    if (c.id == id) return &c;
  return nullptr;
}

PsdLayers ReadPsdLayers(const PsdSource& source) {
  return Read(source);
}

PsdLayers ReadPsdLayersFile(const std::string& path) {
  const PsdFile file(path);
  // A file that cannot be opened returns its error as the reason without any reading.
  if (!file.ok()) {
    PsdLayers result;
    result.reason = file.error();
    return result;
  }
  return Read(file.source());
}

uint64_t PsdChannelBytes(const PsdChannel& channel, uint16_t depth) {
  // The size is the row bytes times the height, so 100 x 50 at 8 bits is 5000 bytes; callers size
  // `out` with this value.
  return RowBytes(channel.width, depth) * channel.height;
}

std::string DecodePsdChannel(const PsdSource& source, const PsdLayers& section, const PsdChannel& c,
                             std::span<uint8_t> out) {
  const uint16_t depth = section.header.depth;
  const uint64_t expected = PsdChannelBytes(c, depth);
  // out must match exactly, so each decoder can write whole rows without checking its bounds
  // again.
  if (out.size() != expected)
    return "the buffer for " + ChannelName(c) + " does not match the channel's size";
  if (expected == 0) return {};
  if (c.length < 2) return ChannelName(c) + " holds no pixel data";
  // The bounds are tested against this source as given, in subtracted form so that offset plus
  // length cannot overflow.
  if (c.offset > source.Size() || c.length > source.Size() - c.offset)
    return "the pixel data of " + ChannelName(c) + " runs past the end of the file";
  switch (static_cast<PsdCompressionKind>(c.compression)) {
    case PsdCompressionKind::kRaw:
      // Raw data may hold more bytes than needed; only the first `expected` bytes after the
      // compression field are copied.
      if (c.length - 2 < expected) return ChannelName(c) + " holds fewer bytes than its pixels";
      return source.Read(c.offset + 2, out.data(), out.size()) ? std::string() : kUnreadable;
    case PsdCompressionKind::kRle:
      return DecodeRle(source, section.header.version, c, depth, out);
    case PsdCompressionKind::kZip:
      return Inflate(source, c, out);
    case PsdCompressionKind::kZipPrediction: {
      // At other depths Unpredict only returns its refusal, so the inflate step is skipped.
      if (depth != 8 && depth != 16) return Unpredict(c, depth, out);
      std::string why = Inflate(source, c, out);
      return why.empty() ? Unpredict(c, depth, out) : why;
    }
  }
  // This is reached for compression values outside the four handled cases.
  return ChannelName(c) + " uses the unknown compression " + std::to_string(c.compression);
}

}  // namespace pictavo
