/*
 * Builds Photoshop documents as bytes in memory from a PsdSpec and a pixel callback, so tests can
 * decode files with known contents. ByteSink collects big-endian fields; each section length is
 * first written as a zero placeholder and patched once the section's size is known. WritePsd
 * writes the header, the colour mode data and the image resources. It then writes the multi-layer
 * section (WriteLayers, then WriteLayerInfo), the single full-size layer section, or just an empty
 * length, and ends with the composite image data, raw or PackBits-packed. Along the way it records
 * byte offsets in a PsdLayout, so tests can find or alter individual fields.
 */
#include "support/psd_writer.h"

#include <FreeImage.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include <zlib.h>

namespace pictavo::test_support {
namespace {

// Big-endian byte sink with back-patching of length fields.
class ByteSink {
 public:
  void U8(uint8_t v) { bytes_.push_back(v); }
  // The wider writers are built from narrower ones, high half first, so every field comes out
  // big-endian: U16(0x1234) appends 0x12 then 0x34.
  void U16(uint16_t v) {
    U8(static_cast<uint8_t>(v >> 8));
    U8(static_cast<uint8_t>(v));
  }
  void U32(uint32_t v) {
    U16(static_cast<uint16_t>(v >> 16));
    U16(static_cast<uint16_t>(v));
  }
  void U64(uint64_t v) {
    U32(static_cast<uint32_t>(v >> 32));
    U32(static_cast<uint32_t>(v));
  }
  // A length field of the large format's width where it has one.
  void Length(uint64_t v, bool wide) { wide ? U64(v) : U32(static_cast<uint32_t>(v)); }
  void Text(const char* s) {
    while (*s) U8(static_cast<uint8_t>(*s++));
  }
  void Bytes(const std::vector<uint8_t>& b) { bytes_.insert(bytes_.end(), b.begin(), b.end()); }
  // Pads relative to the start of the whole buffer, not of the current section: at size 7,
  // PadTo(2) appends one zero byte.
  void PadTo(size_t multiple) {
    while (bytes_.size() % multiple != 0) U8(0);
  }
  // Overwrites a placeholder already written at `at`, most significant byte first, with no bounds
  // check; with `wide` false only the low 32 bits of `v` are kept.
  void Patch(size_t at, uint64_t v, bool wide) {
    const int n = wide ? 8 : 4;
    for (int i = 0; i < n; ++i) bytes_[at + i] = static_cast<uint8_t>(v >> (8 * (n - 1 - i)));
  }
  void Patch16(size_t at, uint16_t v) {
    bytes_[at] = static_cast<uint8_t>(v >> 8);
    bytes_[at + 1] = static_cast<uint8_t>(v);
  }
  size_t Size() const { return bytes_.size(); }
  // Moves the buffer out, so the sink should not be written to afterwards.
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

// One channel row in the file's byte layout.
std::vector<uint8_t> EncodeRow(const PsdSpec& spec, const PsdPixelFn& pixels, uint32_t y,
                               uint32_t channel) {
  // The row starts zeroed, so depth 1 only has to OR in set bits, and unhandled depths leave
  // zeros.
  std::vector<uint8_t> row(RowBytes(spec), 0);
  for (uint32_t x = 0; x < spec.width; ++x) {
    const double v = pixels(x, y, channel);
    switch (spec.depth) {
      case 1:
        // Any nonzero value sets the pixel's bit, leftmost pixel in the high bit: x = 9 sets 0x40
        // in byte 1.
        if (v != 0) row[x / 8] |= static_cast<uint8_t>(0x80u >> (x % 8));
        break;
      case 8:
        // Rounds to nearest and then clamps: 255.6 becomes 256 and is stored as 255; -3 is stored
        // as 0.
        row[x] = static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
        break;
      case 16: {
        const auto s = static_cast<uint16_t>(std::clamp(std::lround(v), 0L, 65535L));
        row[2 * x] = static_cast<uint8_t>(s >> 8);
        row[2 * x + 1] = static_cast<uint8_t>(s);
        break;
      }
      case 32: {
        // The float's bit pattern is stored high byte first, so 1.0f gives 3F 80 00 00.
        const float f = static_cast<float>(v);
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        for (int i = 0; i < 4; ++i) row[4 * x + i] = static_cast<uint8_t>(bits >> (24 - 8 * i));
        break;
      }
      default:
        break;
    }
  }
  return row;
}

// A block is the signature, the id, a two-byte empty name, a 32-bit data size, the data, and then
// a pad byte if the buffer's total size is odd.
void WriteResource(ByteSink& out, uint16_t id, const std::vector<uint8_t>& data) {
  out.Text("8BIM");
  out.U16(id);
  out.U16(0);  // empty name, padded to an even length
  out.U32(static_cast<uint32_t>(data.size()));
  out.Bytes(data);
  out.PadTo(2);
}

std::vector<uint8_t> ResolutionInfo(double dpi) {
  // 72 dpi gives 72 * 65536 = 0x00480000.
  const auto fixed = static_cast<uint32_t>(std::lround(dpi * 65536));  // 16.16 fixed point
  ByteSink r;
  r.U32(fixed);
  // Each resolution is followed by two 16-bit unit fields, both written as 1.
  r.U16(1);
  r.U16(1);
  r.U32(fixed);
  r.U16(1);
  r.U16(1);
  return r.Take();
}

// Version info as Photoshop writes it: version, the merged-data flag, writer
// and reader names as UTF-16 strings, file version.
std::vector<uint8_t> VersionInfo(bool real_merged_data) {
  ByteSink v;
  v.U32(1);
  v.U8(real_merged_data ? 1 : 0);
  const char* names[] = {"Adobe Photoshop", "Adobe Photoshop CC"};
  for (const char* name : names) {
    // Each name is a 32-bit character count followed by that many 16-bit code units, each ASCII
    // byte widened with a zero high byte.
    v.U32(static_cast<uint32_t>(std::strlen(name)));
    for (const char* c = name; *c; ++c) v.U16(static_cast<uint8_t>(*c));
  }
  v.U32(1);
  return v.Take();
}

// The thumbnail block's data: the 28-byte header, then JPEG or raw rows.
std::vector<uint8_t> Thumbnail(PsdThumbnail kind) {
  constexpr uint32_t kW = 4, kH = 2;
  // Each 24-bit row is rounded up to a multiple of four bytes: (4 * 24 + 31) / 32 * 4 = 12 bytes.
  const uint32_t row_bytes = (kW * 24 + 31) / 32 * 4;
  std::vector<uint8_t> payload;
  if (kind == PsdThumbnail::kJpeg) {
    FIBITMAP* dib = FreeImage_Allocate(kW, kH, 24);
    // Every pixel is set to mid grey (0x80 in each byte) before JPEG encoding.
    for (uint32_t y = 0; y < kH; ++y) std::memset(FreeImage_GetScanLine(dib, y), 0x80, row_bytes);
    FIMEMORY* mem = FreeImage_OpenMemory();
    FreeImage_SaveToMemory(FIF_JPEG, dib, mem, JPEG_DEFAULT);
    BYTE* data = nullptr;
    DWORD size = 0;
    // The acquired pointer refers into the memory stream's buffer, so it is copied into `payload`
    // before the stream is closed.
    FreeImage_AcquireMemory(mem, &data, &size);
    payload.assign(data, data + size);
    FreeImage_CloseMemory(mem);
    FreeImage_Unload(dib);
  } else {
    // The raw form is 12 * 2 = 24 bytes of 0x80.
    payload.assign(static_cast<size_t>(row_bytes) * kH, 0x80);
  }
  ByteSink t;
  // The header is six 32-bit fields (format, width, height, row bytes, total size, payload size)
  // and two 16-bit fields (bits per pixel, planes), 28 bytes in all.
  t.U32(kind == PsdThumbnail::kJpeg ? 1 : 0);  // kJpegRGB or kRawRGB
  t.U32(kW);
  t.U32(kH);
  t.U32(row_bytes);
  t.U32(row_bytes * kH);
  t.U32(static_cast<uint32_t>(payload.size()));
  t.U16(24);
  t.U16(1);
  t.Bytes(payload);
  return t.Take();
}

void WriteLayerSection(ByteSink& out, const PsdSpec& spec, const PsdPixelFn& pixels) {
  const bool wide = spec.version == 2;
  const uint32_t channels = ChannelCount(spec);
  // Two placeholders, one for the section length and one for the layer info length, are both
  // patched once the channel data is written.
  const size_t section_at = out.Size();
  out.Length(0, wide);
  const size_t info_at = out.Size();
  out.Length(0, wide);
  out.U16(1);  // one layer

  // The record: bounds, channel list, blend mode, opacity, extra data, name.
  out.U32(0);
  out.U32(0);
  out.U32(spec.height);
  out.U32(spec.width);
  out.U16(static_cast<uint16_t>(channels));
  // Each channel is a 2-byte compression field plus raw rows: an 8-bit channel of a 4 x 4 document
  // is 2 + 4 * 4 = 18 bytes.
  const uint64_t channel_bytes = 2 + RowBytes(spec) * spec.height;
  for (uint32_t c = 0; c < channels; ++c) {
    const bool is_alpha = spec.alpha && c == channels - 1;
    // With alpha, only the last channel gets 0xFFFF; the colour channels keep their indices 0, 1,
    // 2 and so on.
    out.U16(is_alpha ? 0xFFFF : static_cast<uint16_t>(c));  // -1 is the transparency mask
    out.Length(channel_bytes, wide);
  }
  out.Text("8BIMnorm");
  out.U8(255);  // opacity
  out.U8(0);    // clipping
  out.U8(0);    // flags
  out.U8(0);    // filler
  // 16 bytes of extra data: the 4-byte mask size, the 4-byte blending ranges size and the 8-byte
  // padded name.
  out.U32(4 + 4 + 8);
  out.U32(0);  // no mask
  out.U32(0);  // no blending ranges
  out.U8(7);   // name "Layer 1", padded with its length byte to 8
  out.Text("Layer 1");

  for (uint32_t c = 0; c < channels; ++c) {
    out.U16(0);  // raw channel data
    for (uint32_t y = 0; y < spec.height; ++y) out.Bytes(EncodeRow(spec, pixels, y, c));
  }
  out.PadTo(2);
  // Pads to even first; the patched length excludes the length field itself.
  out.Patch(info_at, out.Size() - info_at - (wide ? 8 : 4), wide);
  out.U32(0);  // no global layer mask
  // The section length covers the layer info and the 4-byte global mask field.
  out.Patch(section_at, out.Size() - section_at - (wide ? 8 : 4), wide);
}

// Additional information keys whose length is 8 bytes in the large format.
bool HasWideLength(const std::string& key) {
  static const char* const kWide[] = {"LMsk", "Lr16", "Lr32", "Layr", "Mt16", "Mt32", "Mtrn",
                                      "Alph", "FMsk", "lnk2", "FEid", "FXid", "PxSD"};
  // In version 2 only these keys get an 8-byte length; every other key keeps a 4-byte one.
  return std::any_of(std::begin(kWide), std::end(kWide), [&](const char* k) { return key == k; });
}

// Four characters, padded with spaces or cut.
std::string Key4(std::string key) {
  // "ab" becomes "ab  " and "abcdef" becomes "abcd".
  key.resize(4, ' ');
  return key;
}

std::vector<uint8_t> Deflate(const std::vector<uint8_t>& data) {
  // compressBound sizes the buffer for the worst case; compress2 writes the actual zlib stream
  // length back into `size`, and the buffer is trimmed to it.
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::vector<uint8_t> packed(size);
  compress2(packed.data(), &size, data.data(), static_cast<uLong>(data.size()), Z_BEST_SPEED);
  packed.resize(size);
  return packed;
}

// Replaces each sample of a row by its difference from the one before it.
void Predict(std::vector<uint8_t>& row, uint16_t depth) {
  if (depth == 16) {
    // Walks from the last sample down to index 1, so each difference uses its neighbour's original
    // value; the first sample stays unchanged. 16-bit samples 10, 15, 12 become 10, 5, 0xFFFD
    // (wrapping modulo 65536).
    for (size_t x = row.size() / 2; x-- > 1;) {
      const auto value = static_cast<uint16_t>(row[2 * x] << 8 | row[2 * x + 1]);
      const auto before = static_cast<uint16_t>(row[2 * x - 2] << 8 | row[2 * x - 1]);
      const auto delta = static_cast<uint16_t>(value - before);
      row[2 * x] = static_cast<uint8_t>(delta >> 8);
      row[2 * x + 1] = static_cast<uint8_t>(delta);
    }
  } else {
    // Every other depth, 32 included, takes differences of single bytes: 10, 15, 12 become 10, 5,
    // 253.
    for (size_t x = row.size(); x-- > 1;) row[x] = static_cast<uint8_t>(row[x] - row[x - 1]);
  }
}

// One layer channel as stored: its compression field, then its data.
std::vector<uint8_t> EncodeLayerChannel(const PsdSpec& spec, PsdLayerCompression compression,
                                        uint32_t width, uint32_t height,
                                        const std::function<double(uint32_t, uint32_t)>& value) {
  // This spec carries only the channel's own width, height and depth, so EncodeRow sizes its rows
  // to the layer or mask rect rather than to the document.
  PsdSpec shape;
  shape.width = width;
  shape.height = height;
  shape.depth = spec.depth;
  const PsdPixelFn pixels = [&](uint32_t x, uint32_t y, uint32_t) { return value(x, y); };
  ByteSink out;
  out.U16(static_cast<uint16_t>(compression));
  std::vector<std::vector<uint8_t>> rows;
  for (uint32_t y = 0; y < height; ++y) rows.push_back(EncodeRow(shape, pixels, y, 0));
  switch (compression) {
    case PsdLayerCompression::kRaw:
      for (const auto& row : rows) out.Bytes(row);
      break;
    case PsdLayerCompression::kRle: {
      std::vector<std::vector<uint8_t>> packed;
      for (const auto& row : rows) packed.push_back(PackBits(row.data(), row.size()));
      // A table of packed row sizes comes before the packed rows: 4 bytes per row in version 2, 2
      // bytes otherwise.
      for (const auto& p : packed)
        spec.version == 2 ? out.U32(static_cast<uint32_t>(p.size()))
                          : out.U16(static_cast<uint16_t>(p.size()));
      for (const auto& p : packed) out.Bytes(p);
      break;
    }
    case PsdLayerCompression::kZip:
    case PsdLayerCompression::kZipPrediction: {
      // All rows go into a single deflate stream; with prediction, each row is differenced on its
      // own before being appended, so each row's first sample is stored as it is.
      std::vector<uint8_t> all;
      for (auto& row : rows) {
        if (compression == PsdLayerCompression::kZipPrediction) Predict(row, spec.depth);
        all.insert(all.end(), row.begin(), row.end());
      }
      out.Bytes(Deflate(all));
      break;
    }
  }
  return out.Take();
}

void WriteBlock(ByteSink& out, const std::string& key, const std::vector<uint8_t>& data,
                bool wide_format) {
  out.Text("8BIM");
  out.Text(Key4(key).c_str());
  // The stored length is the padded length: 5 data bytes give a length of 8 followed by 3 zero
  // bytes.
  const uint64_t padded = (data.size() + 3) / 4 * 4;
  out.Length(padded, wide_format && HasWideLength(key));
  out.Bytes(data);
  for (uint64_t i = data.size(); i < padded; ++i) out.U8(0);
}

// The layer mask data of a record: rect, default colour, flags, parameters.
void WriteMaskData(ByteSink& out, const std::optional<PsdMaskSpec>& mask) {
  // Without a mask only the zero size is written.
  if (!mask) {
    out.U32(0);
    return;
  }
  const bool parameters = mask->density || mask->feather != 0;
  // The rect (16 bytes), the default colour and the flags make 18 bytes; the parameter flags add
  // 1, density 1 and feather 8. With no parameters, size is 20 and 2 zero bytes pad it; with both,
  // 28.
  const uint32_t used =
      18 + (parameters ? 1 : 0) + (mask->density ? 1 : 0) + (mask->feather != 0 ? 8 : 0);
  const uint32_t size = std::max<uint32_t>(20, used);
  out.U32(size);
  out.U32(static_cast<uint32_t>(mask->top));
  out.U32(static_cast<uint32_t>(mask->left));
  out.U32(static_cast<uint32_t>(mask->bottom));
  out.U32(static_cast<uint32_t>(mask->right));
  out.U8(mask->default_colour);
  // Bit 1 marks the mask as disabled and bit 4 says parameters follow.
  out.U8(static_cast<uint8_t>((mask->disabled ? 0x02 : 0) | (parameters ? 0x10 : 0)));
  if (parameters) {
    out.U8(static_cast<uint8_t>((mask->density ? 0x01 : 0) | (mask->feather != 0 ? 0x02 : 0)));
    if (mask->density) out.U8(*mask->density);
    if (mask->feather != 0) {
      uint64_t bits;
      // The feather's 64-bit double pattern is stored high byte first.
      std::memcpy(&bits, &mask->feather, sizeof bits);
      out.U64(bits);
    }
  }
  for (uint32_t i = used; i < size; ++i) out.U8(0);
}

// The layer count, the records and the channel data of `spec.layers`.
void WriteLayerInfo(ByteSink& out, const PsdSpec& spec, PsdLayout& where) {
  const bool wide = spec.version == 2;
  const uint32_t colours = ColourChannels(spec.mode);
  where.layer_count = out.Size();
  const auto count = static_cast<int16_t>(spec.layers.size());
  // When negated, 3 layers are stored as 0xFFFD (-3).
  out.U16(static_cast<uint16_t>(spec.negative_layer_count ? -count : count));

  // Every channel is encoded first: the records give their lengths.
  std::vector<std::vector<std::pair<int16_t, std::vector<uint8_t>>>> channels;
  // Each channel is encoded before any record is written, because each record must state its
  // channels' lengths before the data.
  for (const PsdLayerSpec& layer : spec.layers) {
    // A reversed rect gives zero size: left 5 and right 2 give width 0.
    const auto width = static_cast<uint32_t>(std::max(0, layer.right - layer.left));
    const auto height = static_cast<uint32_t>(std::max(0, layer.bottom - layer.top));
    const auto value = [&](uint32_t c) {
      // Channel values come from the callback if it is set, otherwise from `planes` indexed by the
      // layer's width, and otherwise 0. The lambda refers to `layer`, and it is used straight away
      // by EncodeLayerChannel.
      return [&layer, width, c](uint32_t x, uint32_t y) {
        if (layer.pixels) return layer.pixels(x, y, c);
        if (c < layer.planes.size()) return layer.planes[c][static_cast<size_t>(y) * width + x];
        return 0.0;
      };
    };
    auto& list = channels.emplace_back();
    for (uint32_t c = 0; c < colours; ++c)
      list.emplace_back(static_cast<int16_t>(c),
                        EncodeLayerChannel(spec, layer.compression, width, height, value(c)));
    // The transparency channel (id -1) draws on channel index `colours`, which is 3 for RGB.
    if (layer.transparency)
      list.emplace_back(-1,
                        EncodeLayerChannel(spec, layer.compression, width, height, value(colours)));
    if (layer.mask) {
      const PsdMaskSpec& m = *layer.mask;
      const auto mw = static_cast<uint32_t>(std::max(0, m.right - m.left));
      const auto mh = static_cast<uint32_t>(std::max(0, m.bottom - m.top));
      // The mask channel (id -2) is sized by the mask's own rect and uses channel argument 0 of
      // its callback, or 0 when there is no callback.
      list.emplace_back(
          -2, EncodeLayerChannel(spec, layer.compression, mw, mh, [&m](uint32_t x, uint32_t y) {
            return m.pixels ? m.pixels(x, y, 0) : 0.0;
          }));
    }
  }

  for (size_t i = 0; i < spec.layers.size(); ++i) {
    const PsdLayerSpec& layer = spec.layers[i];
    // Offsets of each record's fields are collected so tests can patch them later.
    PsdLayout::Layer& place = where.layers.emplace_back();
    place.record = out.Size();
    out.U32(static_cast<uint32_t>(layer.top));
    out.U32(static_cast<uint32_t>(layer.left));
    out.U32(static_cast<uint32_t>(layer.bottom));
    out.U32(static_cast<uint32_t>(layer.right));
    place.channel_count = out.Size();
    out.U16(static_cast<uint16_t>(channels[i].size()));
    for (const auto& [id, data] : channels[i]) {
      place.channel_ids.push_back(out.Size());
      out.U16(static_cast<uint16_t>(id));
      // A channel's length includes its 2-byte compression field.
      out.Length(data.size(), wide);
    }
    out.Text("8BIM");
    out.Text(Key4(layer.blend_key).c_str());
    out.U8(layer.opacity);
    out.U8(layer.clipped ? 1 : 0);
    out.U8(layer.hidden ? 0x0A : 0x08);  // bit 3: Photoshop 5 or later; bit 1: hidden
    out.U8(0);
    // The extra data length is always 4 bytes, even in the large format; it is patched later to
    // cover the mask data, the ranges, the name and all blocks.
    place.extra_length = out.Size();
    out.U32(0);
    const size_t extra_at = out.Size();
    WriteMaskData(out, layer.mask);
    // The default is ten entries of 0, 0, 255, 255, which is 40 bytes.
    const std::vector<uint8_t> ranges = layer.blending_ranges.value_or([] {
      std::vector<uint8_t> r;
      for (int i = 0; i < 10; ++i) r.insert(r.end(), {0, 0, 255, 255});
      return r;
    }());
    out.U32(static_cast<uint32_t>(ranges.size()));
    out.Bytes(ranges);
    // The name is cut to 255 bytes so its length fits in one byte.
    const std::string name = layer.name.substr(0, 255);
    const size_t name_at = out.Size();
    // The length byte and the name are padded together to a multiple of four: "Layer" takes 1 + 5
    // = 6 bytes, padded to 8.
    out.U8(static_cast<uint8_t>(name.size()));
    out.Text(name.c_str());
    while ((out.Size() - name_at) % 4 != 0) out.U8(0);  // padded to four with its length byte
    // The one-byte fill opacity becomes a block of 4 data bytes.
    if (layer.fill_opacity) WriteBlock(out, "iOpa", {*layer.fill_opacity}, wide);
    if (layer.section != PsdSection::kNone) {
      ByteSink divider;
      // The divider data is the section type, then "8BIM" and the divider's blend key when one is
      // given: 4 or 12 bytes.
      divider.U32(static_cast<uint32_t>(layer.section));
      if (!layer.section_blend_key.empty()) {
        divider.Text("8BIM");
        divider.Text(Key4(layer.section_blend_key).c_str());
      }
      WriteBlock(out, "lsct", divider.Take(), wide);
    }
    for (const PsdExtraInfo& block : layer.extra_info) WriteBlock(out, block.key, block.data, wide);
    out.Patch(place.extra_length, out.Size() - extra_at, false);
  }
  // Channel data follows all the records, layer by layer, in the same order as each record's
  // channel list (colour, then -1, then -2).
  for (size_t i = 0; i < spec.layers.size(); ++i) {
    for (const auto& channel : channels[i]) {
      where.layers[i].channel_data.push_back(out.Size());
      out.Bytes(channel.second);
    }
  }
}

// The layer and mask section of `spec.layers`: in the layer info, or for
// deeper documents in an "Lr16" / "Lr32" block after the global mask info.
void WriteLayers(ByteSink& out, const PsdSpec& spec, PsdLayout& where) {
  const bool wide = spec.version == 2;
  // In the deep case the ordinary layer info length stays 0, and the records go into an "Lr16" or
  // "Lr32" block after the global mask field.
  const bool deep = (spec.depth == 16 || spec.depth == 32) && !spec.deep_layers_in_layer_info;
  const size_t section_at = out.Size();
  out.Length(0, wide);
  const size_t info_at = out.Size();
  out.Length(0, wide);
  if (!deep) {
    where.layer_info_length = info_at;
    WriteLayerInfo(out, spec, where);
    // Pads to even before the layer info length is patched.
    out.PadTo(2);
    out.Patch(info_at, out.Size() - info_at - (wide ? 8 : 4), wide);
  }
  out.U32(0);  // no global layer mask
  if (deep) {
    out.Text("8BIM");
    out.Text(spec.depth == 16 ? "Lr16" : "Lr32");
    where.layer_info_length = out.Size();
    out.Length(0, wide);
    const size_t start = out.Size();
    WriteLayerInfo(out, spec, where);
    while ((out.Size() - start) % 4 != 0) out.U8(0);
    // The block length counts its data padded to a multiple of four and excludes the length field
    // itself.
    out.Patch(where.layer_info_length, out.Size() - start, wide);
  }
  // The section length covers everything after its own field, including any "Lr16" or "Lr32"
  // block.
  out.Patch(section_at, out.Size() - section_at - (wide ? 8 : 4), wide);
}

}  // namespace

// Any mode not listed here, such as bitmap, grey, indexed or duotone, has one colour channel.
uint32_t ColourChannels(PsdMode mode) {
  switch (mode) {
    case PsdMode::kRgb:
    case PsdMode::kLab:
    case PsdMode::kMultichannel:
      return 3;
    case PsdMode::kCmyk:
      return 4;
    default:
      return 1;
  }
}

uint32_t ChannelCount(const PsdSpec& spec) {
  return ColourChannels(spec.mode) + (spec.alpha ? 1 : 0);
}

// Depth 32 and any unlisted depth fall to 1.0.
double MaxSample(uint16_t depth) {
  switch (depth) {
    case 1:
      return 1;
    case 8:
      return 255;
    case 16:
      return 65535;
    default:
      return 1.0;
  }
}

uint64_t RowBytes(const PsdSpec& spec) {
  // Depth 1 rounds up to whole bytes: width 10 gives 2 bytes, and at depth 16 it gives 20. The
  // 64-bit arithmetic keeps large widths from overflowing.
  return spec.depth == 1 ? (uint64_t{spec.width} + 7) / 8 : uint64_t{spec.width} * (spec.depth / 8);
}

std::vector<uint8_t> WritePsd(const PsdSpec& spec, const PsdPixelFn& pixels, PsdLayout* layout,
                              const PsdPixelFn& layer_pixels) {
  const bool wide = spec.version == 2;
  const uint32_t channels = ChannelCount(spec);
  PsdLayout where;
  ByteSink out;

  out.Text("8BPS");
  out.U16(spec.version);
  // Six reserved bytes, all zero.
  for (int i = 0; i < 6; ++i) out.U8(0);
  out.U16(static_cast<uint16_t>(channels));
  out.U32(spec.height);
  out.U32(spec.width);
  out.U16(spec.depth);
  out.U16(static_cast<uint16_t>(spec.mode));

  where.colour_mode_data = out.Size();
  if (spec.mode == PsdMode::kIndexed) {
    std::vector<uint8_t> palette = spec.palette;
    // Any palette that is not exactly 768 bytes, empty or not, is replaced by three 0..255 ramps,
    // so entry i is grey (i, i, i).
    if (palette.size() != 768) {
      palette.resize(768);
      for (int i = 0; i < 768; ++i) palette[i] = static_cast<uint8_t>(i % 256);
    }
    out.U32(768);
    out.Bytes(palette);
  } else {
    out.U32(static_cast<uint32_t>(spec.colour_mode_data.size()));
    out.Bytes(spec.colour_mode_data);
  }

  where.image_resources = out.Size();
  // A placeholder for the resources length, patched at the end as 4 bytes in both versions.
  out.U32(0);
  if (spec.with_resources) {
    WriteResource(out, 1005, ResolutionInfo(spec.dpi));
    // The colour count resource is written only for indexed documents and only with
    // `with_resources` set.
    if (spec.mode == PsdMode::kIndexed && spec.indexed_colour_count)
      WriteResource(out, 1046, {0x01, 0x00});  // 256 colours
  }
  // The ICC profile and the version info are written even when `with_resources` is false.
  if (!spec.icc_profile.empty()) WriteResource(out, 1039, spec.icc_profile);
  if (spec.real_merged_data) WriteResource(out, 1057, VersionInfo(*spec.real_merged_data));
  if (spec.thumbnail != PsdThumbnail::kNone) {
    where.thumbnail_resource = out.Size();
    // The thumbnail's offset is recorded before its block is written, so it points at the block's
    // "8BIM".
    WriteResource(out, 1036, Thumbnail(spec.thumbnail));
  }
  out.Patch(where.image_resources, out.Size() - where.image_resources - 4, false);

  where.layer_section = out.Size();
  // `layers` takes precedence over `with_layer`; the single layer falls back to the composite's
  // pixels when `layer_pixels` is empty.
  if (!spec.layers.empty()) {
    WriteLayers(out, spec, where);
  } else if (spec.with_layer) {
    WriteLayerSection(out, spec, layer_pixels ? layer_pixels : pixels);
  } else {
    // With no layers the section is only its zero length, which takes 8 bytes in the large format.
    out.Length(0, wide);
  }

  where.image_data = out.Size();
  out.U16(static_cast<uint16_t>(spec.compression));
  if (spec.compression == PsdCompression::kRle) {
    where.row_counts = out.Size();
    // The row size table is zero-filled first, then each entry is patched as its row is packed.
    // Entries are in channel-major order, so for RGB at height 4, channel 1 row 2 is entry 6.
    const size_t rows = static_cast<size_t>(channels) * spec.height;
    for (size_t i = 0; i < rows; ++i) wide ? out.U32(0) : out.U16(0);
    where.first_row = out.Size();
    size_t index = 0;
    for (uint32_t c = 0; c < channels; ++c) {
      for (uint32_t y = 0; y < spec.height; ++y, ++index) {
        const std::vector<uint8_t> row = EncodeRow(spec, pixels, y, c);
        const std::vector<uint8_t> packed = PackBits(row.data(), row.size());
        const size_t at = where.row_counts + index * (wide ? 4 : 2);
        // In the large format each entry is 4 bytes (Patch with wide false); otherwise it is 2.
        wide ? out.Patch(at, packed.size(), false)
             : out.Patch16(at, static_cast<uint16_t>(packed.size()));
        out.Bytes(packed);
      }
    }
  } else {
    where.first_row = out.Size();
    // Raw data is planar: every row of channel 0, then every row of channel 1, and so on.
    for (uint32_t c = 0; c < channels; ++c) {
      for (uint32_t y = 0; y < spec.height; ++y) out.Bytes(EncodeRow(spec, pixels, y, c));
    }
  }
  where.end = out.Size();
  // Offsets are copied out only when the caller asks for them.
  if (layout) *layout = where;
  return out.Take();
}

std::vector<uint8_t> WritePsd(const PsdSpec& spec, const std::vector<std::vector<double>>& planes,
                              PsdLayout* layout) {
  return WritePsd(
      spec,
      [&](uint32_t x, uint32_t y, uint32_t c) {
        // Planes are indexed with the document width; any channel beyond `planes` reads 0.
        return c < planes.size() ? planes[c][static_cast<size_t>(y) * spec.width + x] : 0.0;
      },
      layout);
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  // Truncates any existing file; the result is true only if the stream opened and the write
  // succeeded.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

bool WritePsdFile(const std::string& path, const PsdSpec& spec, const PsdPixelFn& pixels) {
  return WriteFile(path, WritePsd(spec, pixels));
}

PsdPixelFn SolidPixels(std::vector<double> values) {
  return [values = std::move(values)](uint32_t, uint32_t, uint32_t c) {
    // Channels past the end of the list read 0.
    return c < values.size() ? values[c] : 0.0;
  };
}

PsdPixelFn QuadrantPixels(const PsdSpec& spec, std::vector<double> top_left,
                          std::vector<double> top_right, std::vector<double> bottom_left,
                          std::vector<double> bottom_right) {
  // Halves use integer division: width 5 gives half_w 2, so columns 0 and 1 are the left half and
  // 2 to 4 the right.
  const uint32_t half_w = spec.width / 2, half_h = spec.height / 2;
  return [=](uint32_t x, uint32_t y, uint32_t c) {
    const std::vector<double>& v = y < half_h ? (x < half_w ? top_left : top_right)
                                              : (x < half_w ? bottom_left : bottom_right);
    return c < v.size() ? v[c] : 0.0;
  };
}

double GreyRampValue(const PsdSpec& spec, uint32_t x) {
  const double max = MaxSample(spec.depth);
  if (spec.width < 2) return 0;
  // At width 5 and depth 8, x = 2 gives 255 * 2 / 4 = 127.5, stored as 128; at depth 32 it stays
  // 0.5. Widths below 2 give 0.
  const double v = max * x / (spec.width - 1);
  return spec.depth == 32 ? v : std::round(v);
}

PsdPixelFn GreyRampPixels(const PsdSpec& spec) {
  const uint32_t colour = ColourChannels(spec.mode);
  // The spec is captured by value, so the callback does not depend on the caller's spec staying
  // alive; non-colour channels read full scale.
  return [spec, colour](uint32_t x, uint32_t, uint32_t c) {
    return c < colour ? GreyRampValue(spec, x) : MaxSample(spec.depth);
  };
}

std::vector<uint8_t> PackBits(const uint8_t* data, size_t size) {
  std::vector<uint8_t> out;
  size_t i = 0;
  while (i < size) {
    // A run of two or more equal bytes becomes a repeat packet.
    size_t run = 1;
    while (i + run < size && run < 128 && data[i + run] == data[i]) ++run;
    if (run >= 2) {
      // The header encodes the run length: a run of 2 gives 255 (-1 as a signed byte) and a run of
      // 128 gives 129 (-127).
      out.push_back(static_cast<uint8_t>(257 - run));
      out.push_back(data[i]);
      i += run;
      continue;
    }
    // Otherwise copy literally up to the next run of two.
    size_t lit = 1;
    // A literal grows until a pair of equal bytes starts or it reaches 128 bytes. For input 1, 2,
    // 3, 3 the output is 01 01 02 FF 03.
    while (i + lit < size && lit < 128 &&
           !(i + lit + 1 < size && data[i + lit] == data[i + lit + 1]))
      ++lit;
    // The header is the literal length minus one, from 0 to 127.
    out.push_back(static_cast<uint8_t>(lit - 1));
    out.insert(out.end(), data + i, data + i + lit);
    i += lit;
  }
  return out;
}

}  // namespace pictavo::test_support
