// The layer section reader against documents from the fixture writer: the
// records and the keys it records, every channel compression decoding to the
// pixels written, deep documents' "Lr16" / "Lr32" layers, the large format's
// 8-byte lengths, and damaged sections refused with their reasons.

#include "formats/psd_layers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string_view>

#include "support/psd_writer.h"
#include "support/scratch_folder.h"

namespace pictavo {
namespace {

using test_support::PsdExtraInfo;
using test_support::PsdLayerCompression;
using test_support::PsdLayerSpec;
using test_support::PsdLayout;
using test_support::PsdMaskSpec;
using test_support::PsdMode;
using test_support::PsdSection;
using test_support::PsdSpec;

// Every test starts from this 16 x 16 spec, RGB at 8 bits by default, and adds its own layers
// before writing.
PsdSpec Document(PsdMode mode = PsdMode::kRgb, uint16_t depth = 8) {
  PsdSpec spec;
  spec.width = 16;
  spec.height = 16;
  spec.mode = mode;
  spec.depth = depth;
  spec.real_merged_data = false;
  return spec;
}

std::vector<uint8_t> Write(const PsdSpec& spec, PsdLayout* layout = nullptr) {
  // The merged image is the depth's largest sample in every channel, so only the layers carry
  // varying values. When a layout is passed, it receives the byte offsets that the damage cases
  // patch.
  const double white = test_support::MaxSample(spec.depth);
  return test_support::WritePsd(spec, test_support::SolidPixels({white, white, white, white}),
                                layout);
}

PsdLayers Parse(const std::vector<uint8_t>& bytes) {
  // Reads from memory, so only the ReadPsdLayersFile test touches a real file.
  return ReadPsdLayers(PsdMemorySource(bytes));
}

// Values with runs (for RLE) and steps (for prediction) that differ per
// channel and row.
double Pattern(uint16_t depth, uint32_t x, uint32_t y, uint32_t c) {
  // x / 2 makes neighbours equal in pairs, the runs RLE packs, while y and c shift values per row
  // and channel. For example, depth 8, x 5, y 1, c 2 gives 2*37 + 11 + 106 = 191.
  const uint32_t v = (x / 2) * 37 + y * 11 + c * 53;
  // At 16 bits the value is spread over both bytes, and x is added. For example, v 191 and x 5
  // gives 191*257 + 5 = 49092.
  return depth == 16 ? (v * 257 + x) % 65536 : v % 256;
}

// Bounds are top, left, bottom and right, so width is right minus left. The pixel function gets
// coordinates counted from the layer's own corner, as PatternBytes assumes when it builds the
// expected bytes.
PsdLayerSpec PatternLayer(uint16_t depth, int32_t top, int32_t left, int32_t bottom,
                          int32_t right) {
  PsdLayerSpec layer;
  layer.top = top;
  layer.left = left;
  layer.bottom = bottom;
  layer.right = right;
  layer.pixels = [depth](uint32_t x, uint32_t y, uint32_t c) { return Pattern(depth, x, y, c); };
  return layer;
}

// The bytes a channel of PatternLayer decodes to: rows top first, 16-bit
// samples big-endian.
std::vector<uint8_t> PatternBytes(uint16_t depth, uint32_t width, uint32_t height, uint32_t c) {
  // Example: a 16-bit sample of 49092 is pushed as 0xBF then 0xC4, high byte first.
  std::vector<uint8_t> bytes;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const auto v = static_cast<uint32_t>(Pattern(depth, x, y, c));
      if (depth == 16) bytes.push_back(static_cast<uint8_t>(v >> 8));
      bytes.push_back(static_cast<uint8_t>(v));
    }
  }
  return bytes;
}

std::string Decode(const std::vector<uint8_t>& bytes, const PsdLayers& section,
                   const PsdChannel& channel, std::vector<uint8_t>& out) {
  // The buffer gets the channel's exact size and is prefilled with 0xEE. Any byte the decoder
  // fails to write then shows up as a mismatch, instead of zeros that might equal an expected
  // pixel.
  out.assign(PsdChannelBytes(channel, section.header.depth), 0xEE);
  return DecodePsdChannel(PsdMemorySource(bytes), section, channel, out);
}

void Put16(std::vector<uint8_t>& b, uint64_t at, uint16_t v) {
  // Writes a big-endian value at a layout offset. Put32 is two Put16 calls, high half first, so it
  // covers 4 bytes.
  b[at] = static_cast<uint8_t>(v >> 8);
  b[at + 1] = static_cast<uint8_t>(v);
}

void Put32(std::vector<uint8_t>& b, uint64_t at, uint32_t v) {
  Put16(b, at, static_cast<uint16_t>(v >> 16));
  Put16(b, at + 2, static_cast<uint16_t>(v));
}

uint64_t Find(const std::vector<uint8_t>& b, std::string_view text) {
  // Gives the offset of the first match, or b.size() when there is none. Cases use it to reach a
  // signature together with the key that follows it.
  const auto it = std::search(b.begin(), b.end(), text.begin(), text.end());
  return static_cast<uint64_t>(it - b.begin());
}

TEST(PsdLayersTest, ReadsRecordsAndTheKeysThatMatter) {
  PsdSpec spec = Document();
  PsdLayerSpec plain = PatternLayer(8, -3, 2, 10, 12);
  plain.opacity = 128;
  plain.fill_opacity = 200;
  plain.blend_key = "mul ";
  plain.name = "Shadow";
  // Mask bounds of top 1, left 2, bottom 5 and right 9 give the 7 x 4 mask channel checked below.
  // The fifth and sixth fields are the default colour 255 and the disabled flag.
  plain.mask = PsdMaskSpec{1, 2, 5, 9, 255, /*disabled=*/true, {}, std::nullopt, 0};
  PsdLayerSpec clipped = PatternLayer(8, 0, 0, 4, 4);
  clipped.hidden = true;
  clipped.clipped = true;
  // Without transparency the layer has no transparency channel, so Channel() returns nullptr for
  // it below.
  clipped.transparency = false;
  PsdLayerSpec end;
  end.section = PsdSection::kGroupEnd;
  PsdLayerSpec adjustment;
  // Only the keys are asserted: 'levl' must land in adjustment_key and 'lfx2' in effects_key. The
  // payload bytes are never examined.
  adjustment.extra_info = {{"levl", {0, 2}}, {"lfx2", {0, 0, 0, 0}}};
  PsdLayerSpec smart = PatternLayer(8, 0, 0, 2, 2);
  smart.extra_info = {{"SoLd", {1, 2, 3}}, {"vmsk", {0, 0, 0, 3, 0, 0, 0, 4}}, {"knko", {1}}};
  PsdLayerSpec group;
  group.section = PsdSection::kClosedGroup;
  group.section_blend_key = "pass";
  group.blend_key = "pass";
  spec.layers = {plain, clipped, end, adjustment, smart, group};

  // Six specs give six records in the same order. The group end and the closed group come back as
  // group marks, not dropped.
  const PsdLayers s = Parse(Write(spec));
  ASSERT_TRUE(s.ok) << s.reason;
  EXPECT_EQ(s.header.mode, 3);
  EXPECT_FALSE(s.merged_alpha);
  EXPECT_FALSE(s.in_global_info);
  ASSERT_EQ(s.layers.size(), 6u);

  const PsdLayer& a = s.layers[0];
  EXPECT_EQ(a.rect.top, -3);
  EXPECT_EQ(a.rect.left, 2);
  // Bounds from -3 to 10 and from 2 to 12 give 13 rows and 10 columns; a negative top is kept as
  // written.
  EXPECT_EQ(a.rect.Height(), 13u);
  EXPECT_EQ(a.rect.Width(), 10u);
  EXPECT_EQ(a.blend_key, "mul ");
  EXPECT_EQ(a.opacity, 128);
  EXPECT_EQ(a.fill_opacity, 200);
  EXPECT_EQ(a.name, "Shadow");
  EXPECT_FALSE(a.Hidden());
  EXPECT_EQ(a.clipping, 0);
  ASSERT_TRUE(a.mask.present);
  EXPECT_TRUE(a.mask.Disabled());
  EXPECT_EQ(a.mask.default_colour, 255);
  EXPECT_EQ(a.mask.rect.Width(), 7u);
  EXPECT_TRUE(a.default_blending_ranges);
  ASSERT_EQ(a.channels.size(), 5u);  // R, G, B, transparency, mask
  EXPECT_EQ(a.channels[3].id, kPsdTransparencyChannel);
  EXPECT_EQ(a.channels[4].id, kPsdUserMaskChannel);
  EXPECT_EQ(a.channels[4].width, 7u);
  EXPECT_EQ(a.channels[4].height, 4u);
  EXPECT_EQ(a.channels[0].width, 10u);

  const PsdLayer& b = s.layers[1];
  EXPECT_TRUE(b.Hidden());
  EXPECT_NE(b.clipping, 0);
  EXPECT_EQ(b.Channel(kPsdTransparencyChannel), nullptr);
  // A fill opacity left unset in the spec reads back as 255.
  EXPECT_EQ(b.fill_opacity, 255);

  EXPECT_EQ(s.layers[2].group, PsdGroupMark::kBoundingDivider);
  EXPECT_EQ(s.layers[3].adjustment_key, "levl");
  EXPECT_EQ(s.layers[3].effects_key, "lfx2");
  EXPECT_EQ(s.layers[4].smart_object_key, "SoLd");
  EXPECT_FALSE(s.layers[4].vector_mask);  // its flags say disabled
  EXPECT_TRUE(s.layers[4].knockout);
  EXPECT_EQ(s.layers[5].group, PsdGroupMark::kClosedFolder);
  EXPECT_EQ(s.layers[5].group_blend_key, "pass");
}

TEST(PsdLayersTest, NegativeCountMarksMergedTransparencyAndNonDefaultRangesAreSeen) {
  PsdSpec spec = Document();
  // The file's negative layer count is what the reader turns into merged_alpha. The blending
  // ranges below differ from the default, so default_blending_ranges must come back false.
  spec.negative_layer_count = true;
  PsdLayerSpec layer = PatternLayer(8, 0, 0, 2, 2);
  layer.blending_ranges = std::vector<uint8_t>{0, 0, 255, 255, 10, 20, 255, 255};
  spec.layers = {layer};
  const PsdLayers s = Parse(Write(spec));
  ASSERT_TRUE(s.ok) << s.reason;
  EXPECT_TRUE(s.merged_alpha);
  ASSERT_EQ(s.layers.size(), 1u);
  EXPECT_FALSE(s.layers[0].default_blending_ranges);
}

TEST(PsdLayersTest, DocumentWithoutLayerSectionHasNoLayers) {
  // With no layers written, the reader must still succeed and return an empty list rather than
  // report damage.
  const PsdLayers s = Parse(Write(Document()));
  EXPECT_TRUE(s.ok) << s.reason;
  EXPECT_TRUE(s.layers.empty());
}

// Every compression, depth, mode and format decodes to the pixels written.
struct CompressionCase {
  PsdMode mode;
  uint16_t depth;
  uint16_t version;
  PsdLayerCompression compression;
};

class PsdLayerCompressionTest : public ::testing::TestWithParam<CompressionCase> {};

TEST_P(PsdLayerCompressionTest, DecodesToThePixelsWritten) {
  const CompressionCase& k = GetParam();
  PsdSpec spec = Document(k.mode, k.depth);
  spec.version = k.version;
  // Each case writes this layer in its own compression. The pixels come back through
  // DecodePsdChannel and are compared with PatternBytes.
  PsdLayerSpec layer = PatternLayer(k.depth, 3, -2, 12, 9);  // 11 x 9, partly off the canvas
  layer.compression = k.compression;
  // Mask bounds of top 4, left 1, bottom 7 and right 6 make the 5 x 3 mask rebuilt below. It uses
  // Pattern with channel index 9 so that its bytes differ from every other channel.
  layer.mask = PsdMaskSpec{4,
                           1,
                           7,
                           6,
                           0,
                           false,
                           [](uint32_t x, uint32_t y, uint32_t) { return Pattern(8, x, y, 9); },
                           std::nullopt,
                           0};
  // A 1 x 1 layer comes first with the same compression, so the layer under test starts after
  // another layer's channel data.
  spec.layers = {PatternLayer(k.depth, 0, 0, 1, 1), layer};
  spec.layers[0].compression = k.compression;

  const std::vector<uint8_t> bytes = Write(spec);
  const PsdLayers s = Parse(bytes);
  ASSERT_TRUE(s.ok) << s.reason;
  // At 16 bits the writer puts the layers in the global information, and the reader must say so;
  // at 8 bits it must not.
  EXPECT_EQ(s.in_global_info, k.depth == 16);
  ASSERT_EQ(s.layers.size(), 2u);
  const PsdLayer& l = s.layers[1];
  const uint32_t colours = test_support::ColourChannels(k.mode);
  // The colour channels plus one transparency channel and one mask channel.
  ASSERT_EQ(l.channels.size(), colours + 2);
  for (const PsdChannel& c : l.channels) {
    SCOPED_TRACE("channel " + std::to_string(c.id));
    EXPECT_EQ(c.compression, static_cast<uint16_t>(k.compression));
    std::vector<uint8_t> out;
    ASSERT_EQ(Decode(bytes, s, c, out), "");
    if (c.id == kPsdUserMaskChannel) {
      std::vector<uint8_t> mask;
      for (uint32_t y = 0; y < 3; ++y) {
        for (uint32_t x = 0; x < 5; ++x) {
          const auto v = static_cast<uint32_t>(Pattern(8, x, y, 9));
          // The mask function gives 8-bit values at every depth, so at 16 bits each big-endian
          // mask sample has a zero high byte.
          if (k.depth == 16) mask.push_back(0);
          mask.push_back(static_cast<uint8_t>(v));
        }
      }
      EXPECT_EQ(out, mask);
    } else {
      // Transparency uses the colour count as its pattern index, one past the last colour channel.
      // For RGB that is index 3.
      const uint32_t index = c.id == kPsdTransparencyChannel ? colours : c.id;
      EXPECT_EQ(out, PatternBytes(k.depth, 11, 9, index));
    }
  }
}

std::string CompressionCaseName(const ::testing::TestParamInfo<CompressionCase>& info) {
  const CompressionCase& k = info.param;
  // Both tables are indexed by the enums' numeric values, so a new mode or compression needs an
  // entry at its number. For example, rgb, 16 bits, version 1, RLE gives rgb16_v1_rle.
  static const char* const kModes[] = {"", "grey", "", "rgb", "cmyk"};
  static const char* const kKinds[] = {"raw", "rle", "zip", "zipprediction"};
  return std::string(kModes[static_cast<int>(k.mode)]) + std::to_string(k.depth) + "_v" +
         std::to_string(k.version) + "_" + kKinds[static_cast<int>(k.compression)];
}

// RGB covers all four compressions at both depths. Greyscale and CMYK add version 2 cases and the
// remaining mode and depth mixes.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PsdLayerCompressionTest,
    ::testing::Values(CompressionCase{PsdMode::kRgb, 8, 1, PsdLayerCompression::kRaw},
                      CompressionCase{PsdMode::kRgb, 8, 1, PsdLayerCompression::kRle},
                      CompressionCase{PsdMode::kRgb, 8, 1, PsdLayerCompression::kZip},
                      CompressionCase{PsdMode::kRgb, 8, 1, PsdLayerCompression::kZipPrediction},
                      CompressionCase{PsdMode::kRgb, 16, 1, PsdLayerCompression::kRaw},
                      CompressionCase{PsdMode::kRgb, 16, 1, PsdLayerCompression::kRle},
                      CompressionCase{PsdMode::kRgb, 16, 1, PsdLayerCompression::kZip},
                      CompressionCase{PsdMode::kRgb, 16, 1, PsdLayerCompression::kZipPrediction},
                      CompressionCase{PsdMode::kGreyscale, 8, 2, PsdLayerCompression::kRle},
                      CompressionCase{PsdMode::kGreyscale, 16, 2,
                                      PsdLayerCompression::kZipPrediction},
                      CompressionCase{PsdMode::kCmyk, 8, 2, PsdLayerCompression::kZip},
                      CompressionCase{PsdMode::kCmyk, 16, 1, PsdLayerCompression::kRle}),
    CompressionCaseName);

TEST(PsdLayersTest, DeepLayersInThePlainLayerInfoAreReadToo) {
  PsdSpec spec = Document(PsdMode::kRgb, 16);
  // This places the 16-bit layers in the plain layer information. in_global_info must then be
  // false, yet channels still decode at 16 bits.
  spec.deep_layers_in_layer_info = true;
  spec.layers = {PatternLayer(16, 0, 0, 3, 3)};
  const std::vector<uint8_t> bytes = Write(spec);
  const PsdLayers s = Parse(bytes);
  ASSERT_TRUE(s.ok) << s.reason;
  EXPECT_FALSE(s.in_global_info);
  ASSERT_EQ(s.layers.size(), 1u);
  std::vector<uint8_t> out;
  // channels[1] is the second colour channel, whose expected bytes PatternBytes builds with index
  // 1.
  ASSERT_EQ(Decode(bytes, s, s.layers[0].channels[1], out), "");
  EXPECT_EQ(out, PatternBytes(16, 3, 3, 1));
}

// In the large format some keys have 8-byte lengths: a block after one of
// them is found only when that length is read at its width.
TEST(PsdLayersTest, LargeFormatReadsWideKeyLengths) {
  for (const uint16_t version : {1, 2}) {
    SCOPED_TRACE("version " + std::to_string(version));
    PsdSpec spec = Document();
    spec.version = version;
    PsdLayerSpec layer = PatternLayer(8, 0, 0, 2, 2);
    // SoLE comes last, after two blocks whose lengths are wide in version 2. Its key is found only
    // if both earlier lengths were read at the right width.
    layer.extra_info = {
        {"PxSD", std::vector<uint8_t>(12, 7)}, {"lnk2", {1, 2, 3, 4}}, {"SoLE", {}}};
    spec.layers = {layer};
    PsdLayout layout;
    const std::vector<uint8_t> bytes = Write(spec, &layout);
    // The record's channel list has 8-byte lengths in the large format too.
    EXPECT_EQ(layout.layers[0].channel_ids[1] - layout.layers[0].channel_ids[0],
              version == 2 ? 10u : 6u);
    const PsdLayers s = Parse(bytes);
    ASSERT_TRUE(s.ok) << s.reason;
    EXPECT_EQ(s.layers[0].smart_object_key, "SoLE");
  }
}

TEST(PsdLayersTest, FileEntryReadsTheSameAndReportsMissingFiles) {
  testing::ScratchFolder folder;
  PsdSpec spec = Document();
  spec.layers = {PatternLayer(8, 1, 1, 5, 5)};
  const std::string path = folder.path() + "layers.psd";
  ASSERT_TRUE(test_support::WriteFile(path, Write(spec)));
  // The file entry point must give the same records as reading from memory. The bounds 1 to 5 give
  // a width of 4.
  const PsdLayers s = ReadPsdLayersFile(path);
  ASSERT_TRUE(s.ok) << s.reason;
  ASSERT_EQ(s.layers.size(), 1u);
  EXPECT_EQ(s.layers[0].rect.Width(), 4u);

  const PsdLayers missing = ReadPsdLayersFile(folder.path() + "none.psd");
  // A missing file is reported through ok and the reason rather than thrown.
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.reason.find("cannot be opened"), std::string::npos) << missing.reason;
}

// A damaged section, refused while reading it or while decoding the first
// channel of its first layer.
struct Damage {
  std::string name;
  // Changes the spec before it is written, so the layout offsets already match the edited
  // document.
  std::function<void(PsdSpec&)> edit;
  // Patches the written bytes at offsets taken from the layout.
  std::function<void(std::vector<uint8_t>&, const PsdLayout&)> damage;
  std::string reason;
  // When true, reading must succeed, and the reason comes from decoding the first layer's first
  // channel instead.
  bool when_decoding = false;
};

// gtest finds this through argument-dependent lookup and prints the case name for a failing
// parameter instead of the struct's raw bytes.
void PrintTo(const Damage& d, std::ostream* os) {
  *os << d.name;
}

// Every patch assumes the base layer of IsRefusedWithItsReason: 8 wide and 10 high, bounds top 2
// and bottom 12, so a raw channel holds 80 bytes and an RLE row 8. The ZIP length cases rewrite
// the bottom at record + 8. A bottom of 11 leaves 9 rows, or 72 bytes, fewer than the data
// inflates to. A bottom of 13 makes 11 rows, or 88 bytes, more than the data holds.
std::vector<Damage> Damages() {
  const auto kNoEdit = [](PsdSpec&) {};
  // Builds an edit that only switches the first layer's compression, for cases that need RLE or
  // ZIP data to damage.
  const auto compression = [](PsdLayerCompression c) {
    return [c](PsdSpec& s) { s.layers[0].compression = c; };
  };
  // Greyscale without transparency: channel 0 is the layer's only channel.
  const auto single_channel = [](PsdLayerCompression c) {
    // With a single channel, cutting channel 0's length leaves no other channel after it in the
    // record.
    return [c](PsdSpec& s) {
      s.mode = PsdMode::kGreyscale;
      s.layers[0].transparency = false;
      s.layers[0].compression = c;
    };
  };
  using Bytes = std::vector<uint8_t>;
  // The channel length sits 2 bytes after its id. Setting it to 2 + 79 leaves one byte short of
  // the 80 raw bytes, and 2 + 10 gives an RLE row table only 10 of its 20 bytes (10 rows of 2).
  // The RLE row data starts at the compression field plus the 20-byte table. A bottom of 0 lies
  // above the top of 2. A right edge of 400000 minus the left of 2 gives 399998.
  return {
      {"channel-past-section", kNoEdit,
       [](Bytes& b, const PsdLayout& l) { Put32(b, l.layers[0].channel_ids[0] + 2, 0xFFFFFF); },
       "the pixel data of channel 0 of layer 1 runs past the layer information"},
      {"extra-data-past-section", kNoEdit,
       [](Bytes& b, const PsdLayout& l) { Put32(b, l.layers[0].extra_length, 0xFFFFFF); },
       "layer 1's extra data runs past the layer information"},
      {"absurd-channel-count", kNoEdit,
       [](Bytes& b, const PsdLayout& l) { Put16(b, l.layers[0].channel_count, 57); },
       "layer 1 has 57 channels (at most 56 are allowed)"},
      {"layer-count-past-section", kNoEdit,
       [](Bytes& b, const PsdLayout& l) { Put16(b, l.layer_count, 3000); },
       "the layer information is too short for its 3000 layers"},
      {"layer-info-past-section", kNoEdit,
       [](Bytes& b, const PsdLayout& l) { Put32(b, l.layer_info_length, 0x7FFFFFFF); },
       "the layer information runs past the layer and mask section"},
      {"section-past-file", kNoEdit,
       [](Bytes& b, const PsdLayout& l) { Put32(b, l.layer_section, 0x7FFFFFFF); },
       "the layer and mask section runs past the end of the file"},
      {"truncated-in-channel-data", kNoEdit,
       [](Bytes& b, const PsdLayout& l) { b.resize(l.layers[0].channel_data[1] + 3); },
       "the layer and mask section runs past the end of the file"},
      {"truncated-in-header", kNoEdit, [](Bytes& b, const PsdLayout&) { b.resize(20); },
       "the file is too short for a Photoshop header"},
      {"unknown-compression", kNoEdit,
       [](Bytes& b, const PsdLayout& l) { Put16(b, l.layers[0].channel_data[0], 7); },
       "channel 0 of layer 1 uses the unknown compression 7"},
      {"raw-channel-short", kNoEdit,
       [](Bytes& b, const PsdLayout& l) { Put32(b, l.layers[0].channel_ids[0] + 2, 2 + 79); },
       "channel 0 of layer 1 holds fewer bytes than its pixels"},
      {"upside-down-rect", kNoEdit,
       [](Bytes& b, const PsdLayout& l) { Put32(b, l.layers[0].record + 8, 0); },
       "layer 1 has bounds whose bottom or right edge lies before its top or left edge"},
      {"rect-larger-than-any-document", kNoEdit,
       [](Bytes& b, const PsdLayout& l) { Put32(b, l.layers[0].record + 12, 400000); },
       "layer 1 is 399998 x 10 pixels, larger than any document can be"},
      {"no-blend-signature", kNoEdit,
       [](Bytes& b, const PsdLayout&) { b[Find(b, "8BIMnorm")] = 'X'; },
       "layer 1's blend mode has no valid signature"},
      {"additional-info-past-record",
       [](PsdSpec& s) {
         // Gives the record a 'levl' block. The patch goes 8 bytes past the match, past the 4-byte
         // signature and 4-byte key, to reach the block's length.
         s.layers[0].extra_info = {{"levl", {0, 2, 0, 0}}};
       },
       [](Bytes& b, const PsdLayout&) { Put32(b, Find(b, "8BIMlevl") + 8, 0xFFFF); },
       "layer 1's 'levl' information runs past its record"},
      {"additional-info-without-signature",
       [](PsdSpec& s) {
         // The same block, whose signature loses its first byte in the patch.
         s.layers[0].extra_info = {{"levl", {0, 2, 0, 0}}};
       },
       [](Bytes& b, const PsdLayout&) { b[Find(b, "8BIMlevl")] = '9'; },
       "layer 1 has additional information without a valid signature"},
      {"rle-table-past-channel", compression(PsdLayerCompression::kRle),
       [](Bytes& b, const PsdLayout& l) { Put32(b, l.layers[0].channel_ids[0] + 2, 2 + 10); },
       "the RLE row table of channel 0 of layer 1 runs past its data"},
      {"rle-row-past-channel", compression(PsdLayerCompression::kRle),
       [](Bytes& b, const PsdLayout& l) { Put16(b, l.layers[0].channel_data[0] + 2, 0x7FFF); },
       "RLE row 1 of channel 0 of layer 1 runs past its data", true},
      {"rle-row-decodes-long", compression(PsdLayerCompression::kRle),
       [](Bytes& b, const PsdLayout& l) { b[l.layers[0].channel_data[0] + 2 + 2 * 10] = 0x81; },
       "RLE row 1 of channel 0 of layer 1 decodes to more than its 8 bytes", true},
      {"zip-inflates-too-far", compression(PsdLayerCompression::kZip),
       [](Bytes& b, const PsdLayout& l) { Put32(b, l.layers[0].record + 8, 11); },
       "the ZIP data of channel 0 of layer 1 inflates to more than its 72 bytes", true},
      {"zip-inflates-short", compression(PsdLayerCompression::kZip),
       [](Bytes& b, const PsdLayout& l) { Put32(b, l.layers[0].record + 8, 13); },
       "the ZIP data of channel 0 of layer 1 inflates to fewer than its 88 bytes", true},
      {"zip-damaged", compression(PsdLayerCompression::kZipPrediction),
       [](Bytes& b, const PsdLayout& l) { b[l.layers[0].channel_data[0] + 2] = 0; },
       "the ZIP data of channel 0 of layer 1 is damaged", true},
      {"zip-cut-short", single_channel(PsdLayerCompression::kZip),
       [](Bytes& b, const PsdLayout& l) { Put32(b, l.layers[0].channel_ids[0] + 2, 2 + 4); },
       "the ZIP data of channel 0 of layer 1 is cut short", true},
      {"prediction-at-32-bits",
       [](PsdSpec& s) {
         // No bytes are damaged: the file is written as it is, and the decoder refuses prediction
         // at 32 bits.
         s.mode = PsdMode::kGreyscale;
         s.depth = 32;
         s.layers[0].compression = PsdLayerCompression::kZipPrediction;
       },
       [](Bytes&, const PsdLayout&) {},
       "channel 0 of layer 1 uses ZIP with prediction at 32 bits, which is not supported", true},
  };
}

class PsdLayersDamageTest : public ::testing::TestWithParam<Damage> {};

TEST_P(PsdLayersDamageTest, IsRefusedWithItsReason) {
  const Damage& d = GetParam();
  PsdSpec spec = Document();
  spec.layers = {PatternLayer(8, 2, 2, 12, 10)};  // 8 x 10
  // The edit comes before writing and the damage after it, so the layout passed to the damage
  // describes the edited file.
  d.edit(spec);
  PsdLayout layout;
  std::vector<uint8_t> bytes = Write(spec, &layout);
  d.damage(bytes, layout);
  const PsdLayers s = Parse(bytes);
  if (!d.when_decoding) {
    EXPECT_FALSE(s.ok);
    // A section refused while reading must return no layers at all, not the ones read before the
    // damage.
    EXPECT_TRUE(s.layers.empty());
    EXPECT_EQ(s.reason, d.reason);
    return;
  }
  ASSERT_TRUE(s.ok) << s.reason;
  std::vector<uint8_t> out;
  // For decode-time damage, parsing must succeed first; the reason then comes only from
  // DecodePsdChannel on channel 0.
  EXPECT_EQ(Decode(bytes, s, s.layers[0].channels[0], out), d.reason);
}

INSTANTIATE_TEST_SUITE_P(Sections, PsdLayersDamageTest, ::testing::ValuesIn(Damages()),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           // gtest parameter names may hold only letters, digits and underscores,
                           // so dashes become underscores.
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

TEST(PsdLayersTest, DecodeRefusesABufferOfAnotherSize) {
  PsdSpec spec = Document();
  spec.layers = {PatternLayer(8, 0, 0, 4, 4)};
  const std::vector<uint8_t> bytes = Write(spec);
  const PsdLayers s = Parse(bytes);
  ASSERT_TRUE(s.ok);
  // A 4 x 4 channel at 8 bits needs 16 bytes, so a 15-byte buffer must get the size refusal.
  std::vector<uint8_t> small(15);
  EXPECT_EQ(DecodePsdChannel(PsdMemorySource(bytes), s, s.layers[0].channels[0], small),
            "the buffer for channel 0 of layer 1 does not match the channel's size");
}

}  // namespace
}  // namespace pictavo
