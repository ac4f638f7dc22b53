#pragma once

// Reads the layer and mask information section of a Photoshop document: the
// layer records (bounds, channels, blending, masks, additional information)
// and where each channel's pixel data lies, and decodes one channel on demand.
//
// The reading follows the validator's rules: every length is checked against
// its enclosing section and the file with 64-bit arithmetic, and nothing is
// allocated by a size the file declares (records are bounded by their count
// and the bytes actually present; pixel buffers are sized by the caller).
// 16- and 32-bit documents keep their layers in the global additional
// information under "Lr16" / "Lr32"; both places are read.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "formats/psd_reader.h"
#include "formats/psd_validator.h"

namespace pictavo {

// Bounds in document pixels; bottom and right are exclusive.
struct PsdRect {
  int32_t top = 0, left = 0, bottom = 0, right = 0;
  uint64_t Width() const { return right > left ? uint64_t(int64_t{right} - left) : 0; }
  uint64_t Height() const { return bottom > top ? uint64_t(int64_t{bottom} - top) : 0; }
  bool Empty() const { return Width() == 0 || Height() == 0; }
};

// Channel ids below zero.
constexpr int16_t kPsdTransparencyChannel = -1;
constexpr int16_t kPsdUserMaskChannel = -2;
// The pixel mask of a layer that also has a vector mask.
constexpr int16_t kPsdRealUserMaskChannel = -3;

enum class PsdCompressionKind : uint16_t { kRaw = 0, kRle = 1, kZip = 2, kZipPrediction = 3 };

struct PsdChannel {
  int16_t id = 0;            // 0.. colour channels in mode order, or one of the ids above
  uint32_t layer = 0;        // the layer's number, from 1 (for reasons)
  uint64_t offset = 0;       // of the channel's compression field
  uint64_t length = 0;       // declared, compression field included
  uint16_t compression = 0;  // PsdCompressionKind; 0 when the channel holds no data
  uint32_t width = 0;        // of the rect it covers: the layer's, or its mask's
  uint32_t height = 0;
};

struct PsdLayerMask {
  bool present = false;
  PsdRect rect;
  uint8_t default_colour = 0;  // the mask's value outside its rect
  uint8_t flags = 0;           // bit 1: disabled
  uint8_t density = 255;       // from the mask parameters
  double feather = 0;          // from the mask parameters, in pixels
  bool Disabled() const { return (flags & 0x02) != 0; }
};

// The section divider of a layer ("lsct" / "lsdk"). In file order a group is
// its bounding divider, then its children, then the folder record that holds
// the group's name, visibility, opacity and blend mode.
enum class PsdGroupMark : uint8_t {
  kNone = 0,
  kOpenFolder = 1,
  kClosedFolder = 2,
  kBoundingDivider = 3,
};

struct PsdLayer {
  PsdRect rect;
  std::vector<PsdChannel> channels;  // as listed, at most 56
  std::string blend_key;             // four characters, "norm" for normal
  uint8_t opacity = 255;
  uint8_t fill_opacity = 255;           // "iOpa"
  uint8_t clipping = 0;                 // non-zero: clipped to the layer below
  uint8_t flags = 0;                    // bit 1: hidden
  std::string name;                     // the Pascal name's bytes
  PsdLayerMask mask;                    // the user mask (channel -2)
  PsdLayerMask real_mask;               // the pixel mask beside a vector mask (channel -3)
  bool default_blending_ranges = true;  // no "Blend If" ranges
  PsdGroupMark group = PsdGroupMark::kNone;
  std::string group_blend_key;   // the divider's own blend key, when it has one
  std::string adjustment_key;    // the first adjustment or fill layer key
  std::string smart_object_key;  // "SoLd", "PlLd" or "SoLE"
  std::string effects_key;       // "lrFX", "lfx2" or "lmfx"
  bool vector_mask = false;      // an enabled vector mask ("vmsk" / "vsms")
  bool knockout = false;         // "knko" set
  bool artboard = false;         // "artb", "artd" or "abdd"

  bool Hidden() const { return (flags & 0x02) != 0; }
  // Flags bit 3 says bit 4 is meaningful; bit 4: the pixels do not show.
  bool PixelDataIrrelevant() const { return (flags & 0x18) == 0x18; }
  bool IsGroupRecord() const { return group != PsdGroupMark::kNone; }
  // The first channel with this id, or nothing.
  const PsdChannel* Channel(int16_t id) const;
};

struct PsdLayers {
  bool ok = false;
  std::string reason;  // why the section cannot be read, in plain words; empty when ok
  PsdHeader header;
  bool merged_alpha = false;     // a negative layer count: the first alpha channel is the
                                 // merged transparency
  bool in_global_info = false;   // read from "Lr16" / "Lr32"
  std::vector<PsdLayer> layers;  // bottom first, as in the file
};

PsdLayers ReadPsdLayers(const PsdSource& source);
PsdLayers ReadPsdLayersFile(const std::string& path);

// Bytes of one channel decoded: rows of width samples (depth 1 packs 8 to a
// byte), top row first, 16-bit samples big-endian as the file stores them.
uint64_t PsdChannelBytes(const PsdChannel& channel, uint16_t depth);

// Decodes `channel` of a section read from the same `source` into `out`,
// which must be exactly PsdChannelBytes long. Empty when it worked, else the
// reason; the output never grows past `out`.
std::string DecodePsdChannel(const PsdSource& source, const PsdLayers& section,
                             const PsdChannel& channel, std::span<uint8_t> out);

}  // namespace pictavo
