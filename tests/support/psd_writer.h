#pragma once

// Writes Photoshop documents with known pixels, for test fixtures.
//
// A document is described by a PsdSpec and its pixels by a callback that
// returns the value stored in the file for one channel of one pixel, in the
// file's own units: 0 or 1 at depth 1 (1 is black in bitmap mode), 0..255 at
// depth 8, 0..65535 at depth 16 and a float (0.0..1.0 for ordinary colours) at
// depth 32. Values are written as given: CMYK documents store inverted ink
// (255 means no ink), Lab stores L 0..255 and a, b with 128 as neutral.
//
// Channel order is the colour channels of the mode (grey; index; R, G, B;
// C, M, Y, K; L, a, b), then the extra alpha channel when asked for.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "formats/psd_validator.h"

namespace pictavo::test_support {

// The colour modes of the file header, as the validator names them.
using PsdMode = PsdColourMode;

enum class PsdCompression : uint16_t { kRaw = 0, kRle = 1 };

// Channel compression of layers: the composite's two, plus ZIP and ZIP with
// per-row delta prediction.
enum class PsdLayerCompression : uint16_t { kRaw = 0, kRle = 1, kZip = 2, kZipPrediction = 3 };

// The section divider ("lsct") a layer record carries. A group is written
// bottom first: its end marker, its children, then the group record.
enum class PsdSection : uint32_t { kNone = 0, kOpenGroup = 1, kClosedGroup = 2, kGroupEnd = 3 };

// Stored value of one channel of one pixel of a layer or mask, with x and y
// counted from the top-left corner of its own rect.
using PsdLayerPixelFn = std::function<double(uint32_t x, uint32_t y, uint32_t channel)>;

// A layer mask (channel -2): its rect in document pixels, the value outside
// it, and its pixels (channel argument 0).
struct PsdMaskSpec {
  int32_t top = 0, left = 0, bottom = 0, right = 0;
  uint8_t default_colour = 0;
  bool disabled = false;
  PsdLayerPixelFn pixels;
  std::optional<uint8_t> density;  // written as a mask parameter when set
  double feather = 0;              // written as a mask parameter when not 0
};

// One additional layer information block, written as given (padded).
struct PsdExtraInfo {
  std::string key;  // four characters
  std::vector<uint8_t> data;
};

// One layer record and its channels. Channels are the colour channels of the
// document's mode in order, then the transparency (index ColourChannels).
struct PsdLayerSpec {
  int32_t top = 0, left = 0, bottom = 0, right = 0;
  PsdLayerPixelFn pixels;                   // stored values; when empty, `planes` or zero
  std::vector<std::vector<double>> planes;  // planes[channel][y * width + x]
  bool transparency = true;                 // writes channel -1
  uint8_t opacity = 255;
  std::optional<uint8_t> fill_opacity;  // an "iOpa" block when set
  std::string blend_key = "norm";
  bool hidden = false;
  bool clipped = false;
  std::optional<PsdMaskSpec> mask;
  std::vector<PsdExtraInfo> extra_info;
  PsdSection section = PsdSection::kNone;
  std::string section_blend_key;  // the divider's own blend key when not empty
  // "Blend If" ranges as stored; unset writes the defaults that pass every
  // value (black 0, 0 and white 255, 255 for grey and five channels).
  std::optional<std::vector<uint8_t>> blending_ranges;
  PsdLayerCompression compression = PsdLayerCompression::kRaw;
  std::string name = "Layer";
};

// An optional thumbnail resource (id 1036): a JPEG one as Photoshop writes
// it, or an uncompressed 24-bit one.
enum class PsdThumbnail { kNone, kJpeg, kRaw };

struct PsdSpec {
  uint32_t width = 4;
  uint32_t height = 4;
  PsdMode mode = PsdMode::kRgb;
  uint16_t depth = 8;
  bool alpha = false;  // one extra channel after the colour channels
  PsdCompression compression = PsdCompression::kRaw;
  bool with_layer = false;     // a layer-and-mask section with one full-size layer
  uint16_t version = 1;        // 2 is the large document format (8-byte lengths)
  bool with_resources = true;  // a resolution resource (and the colour count when indexed)
  PsdThumbnail thumbnail = PsdThumbnail::kNone;
  // 768 bytes (256 reds, 256 greens, 256 blues) for indexed documents; empty
  // gives a grey palette (entry i is i, i, i).
  std::vector<uint8_t> palette;
  // Written as the colour mode data of any other mode (32-bit documents carry
  // toning settings there); empty writes an empty section.
  std::vector<uint8_t> colour_mode_data;
  bool indexed_colour_count = true;  // resource 1046 beside an indexed palette
  double dpi = 72;                   // the resolution resource's value
  std::vector<uint8_t> icc_profile;  // resource 1039 when not empty
  // The version info resource (1057) and its "has real merged data" flag;
  // none is written when unset.
  std::optional<bool> real_merged_data;
  // Layer records written instead of `with_layer`'s single layer, bottom
  // first. 16- and 32-bit documents keep them under "Lr16" / "Lr32" as
  // Photoshop does, unless `deep_layers_in_layer_info`.
  std::vector<PsdLayerSpec> layers;
  bool deep_layers_in_layer_info = false;
  bool negative_layer_count = false;  // the first alpha channel is the merged transparency
};

// Stored value of one channel of one pixel.
using PsdPixelFn = std::function<double(uint32_t x, uint32_t y, uint32_t channel)>;

// Where the sections of a written document start (byte offsets).
struct PsdLayout {
  uint64_t colour_mode_data = 0;    // its length field
  uint64_t image_resources = 0;     // its length field
  uint64_t thumbnail_resource = 0;  // the thumbnail block's "8BIM", 0 when none
  uint64_t layer_section = 0;       // its length field
  uint64_t image_data = 0;          // the compression field
  uint64_t row_counts = 0;          // RLE only: the first row's byte count
  uint64_t first_row = 0;           // the first row's (packed) bytes
  uint64_t end = 0;                 // the file length
  // With `layers`: the length field of the layer info (or of its "Lr16" /
  // "Lr32" block), the layer count, and each record's fields.
  uint64_t layer_info_length = 0;
  uint64_t layer_count = 0;
  struct Layer {
    uint64_t record = 0;                 // its top field
    uint64_t channel_count = 0;          // the channel count field
    std::vector<uint64_t> channel_ids;   // each channel's id field (its length follows)
    uint64_t extra_length = 0;           // the extra data length field
    std::vector<uint64_t> channel_data;  // each channel's compression field
  };
  std::vector<Layer> layers;
};

// Colour channels of a mode (bitmap, grey, indexed and duotone have one,
// multichannel is written with three).
uint32_t ColourChannels(PsdMode mode);
// Channels the document has: colour channels plus the alpha channel.
uint32_t ChannelCount(const PsdSpec& spec);
// The full-scale stored value at a depth: 1, 255, 65535 or 1.0.
double MaxSample(uint16_t depth);
// Bytes of one channel row: (width + 7) / 8 at depth 1, else width * depth / 8.
uint64_t RowBytes(const PsdSpec& spec);

// The document as bytes; `layer_pixels` fills the layer (the composite's own
// pixels when empty), so tests can tell composite from layer.
std::vector<uint8_t> WritePsd(const PsdSpec& spec, const PsdPixelFn& pixels,
                              PsdLayout* layout = nullptr, const PsdPixelFn& layer_pixels = {});
// Planar buffers: planes[channel][y * width + x].
std::vector<uint8_t> WritePsd(const PsdSpec& spec, const std::vector<std::vector<double>>& planes,
                              PsdLayout* layout = nullptr);
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
bool WritePsdFile(const std::string& path, const PsdSpec& spec, const PsdPixelFn& pixels);

// Common pixel patterns. Values lists hold one stored value per channel.
PsdPixelFn SolidPixels(std::vector<double> values);
// Top-left, top-right, bottom-left, bottom-right; the left half is
// x < width / 2, the top half y < height / 2.
PsdPixelFn QuadrantPixels(const PsdSpec& spec, std::vector<double> top_left,
                          std::vector<double> top_right, std::vector<double> bottom_left,
                          std::vector<double> bottom_right);
// Colour channels run from 0 at x = 0 to full scale at x = width - 1 (rounded
// at integer depths); the alpha channel is full scale.
PsdPixelFn GreyRampPixels(const PsdSpec& spec);
// The ramp value at column x, as GreyRampPixels stores it.
double GreyRampValue(const PsdSpec& spec, uint32_t x);

// PackBits, as the composite image data uses it.
std::vector<uint8_t> PackBits(const uint8_t* data, size_t size);

}  // namespace pictavo::test_support
