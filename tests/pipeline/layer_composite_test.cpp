// Rendering documents without a real merged image from their layers. The
// expected pixels are what Photoshop stores as the merged image: colours
// matted with white where the canvas is transparent, coverage as alpha.
// Probes allow one level where rounding enters.

#include "pipeline/layer_composite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "formats/psd_layers.h"
#include "support/bitmap_probe.h"
#include "support/pixel_probe.h"
#include "support/psd_writer.h"
#include "support/scratch_folder.h"

namespace pictavo {
namespace {

using test::Pixel;
using test_support::PsdExtraInfo;
using test_support::PsdLayerCompression;
using test_support::PsdLayerSpec;
using test_support::PsdLayout;
using test_support::PsdMaskSpec;
using test_support::PsdMode;
using test_support::PsdSection;
using test_support::PsdSpec;

// Memory limit in bytes passed to the renderer by default, 64 MiB; the refusal message in the
// budget test names it as "64 MB".
constexpr uint64_t kBudget = 64ull << 20;

// Builds a 32 x 32 document with no real merged image, so the renderer must composite its layers.
// Only RGB gets an extra alpha channel in the merged image.
PsdSpec Document(PsdMode mode = PsdMode::kRgb, uint16_t depth = 8) {
  PsdSpec spec;
  spec.width = 32;
  spec.height = 32;
  spec.mode = mode;
  spec.depth = depth;
  spec.alpha = mode == PsdMode::kRgb;
  spec.real_merged_data = false;
  return spec;
}

// The placeholder composite is plain white, as Photoshop writes it.
std::vector<uint8_t> Write(const PsdSpec& spec, PsdLayout* layout = nullptr) {
  // The placeholder has four samples per pixel, all at the depth's full scale, so it serves
  // documents with or without the extra channel.
  const double white = test_support::MaxSample(spec.depth);
  return test_support::WritePsd(spec, test_support::SolidPixels({white, white, white, white}),
                                layout);
}

// Renders from an in-memory copy of the bytes. A refusal leaves its reason in failure, and the
// returned Bitmap then tests false.
Bitmap Render(const std::vector<uint8_t>& bytes, std::string& failure, uint64_t budget = kBudget) {
  return RenderFromLayers(PsdMemorySource(bytes), budget, failure);
}

// A layer over the rect filled with one stored colour per channel (the
// transparency last).
PsdLayerSpec Solid(int32_t top, int32_t left, int32_t bottom, int32_t right,
                   std::vector<double> values) {
  PsdLayerSpec layer;
  layer.top = top;
  layer.left = left;
  layer.bottom = bottom;
  layer.right = right;
  // Channel indexes beyond the given values read 255. For example, the Red helper's four values
  // leave a fifth, CMYK-only channel at 255.
  layer.pixels = [values](uint32_t, uint32_t, uint32_t c) {
    return c < values.size() ? values[c] : 255.0;
  };
  return layer;
}

PsdLayerSpec Red(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  return Solid(top, left, bottom, right, {255, 0, 0, 255});
}
PsdLayerSpec Blue(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  return Solid(top, left, bottom, right, {0, 0, 255, 255});
}

// The marker record closes a group. Records run from the bottom of the stack up, so the marker
// comes before the group's children and the opening record after them.
PsdLayerSpec GroupEnd() {
  PsdLayerSpec layer;
  layer.section = PsdSection::kGroupEnd;
  layer.name = "</Layer group>";
  return layer;
}

// The open group passes through ("pass") in both its blend key and its section key, which the
// renderer accepts. Changing either key turns up in the refusal cases.
PsdLayerSpec Group(bool hidden = false) {
  PsdLayerSpec layer;
  layer.section = PsdSection::kOpenGroup;
  layer.section_blend_key = "pass";
  layer.blend_key = "pass";
  layer.hidden = hidden;
  return layer;
}

PsdMaskSpec Mask(int32_t top, int32_t left, int32_t bottom, int32_t right, uint8_t inside,
                 uint8_t outside) {
  // The positional fields are the rect, the default colour outside it, then a disabled flag false,
  // a per-pixel source filling the rect with inside, no optional value and a zero field. Tests
  // adjust density, disabled, feather and pixels afterwards.
  return PsdMaskSpec{top,
                     left,
                     bottom,
                     right,
                     outside,
                     false,
                     [inside](uint32_t, uint32_t, uint32_t) { return static_cast<double>(inside); },
                     std::nullopt,
                     0};
}

// The bare canvas reads as white at zero alpha, because the expected colours are matted with white
// wherever coverage is missing.
constexpr Pixel kClear{255, 255, 255, 0};
constexpr Pixel kRed{255, 0, 0, 255};
constexpr Pixel kBlue{0, 0, 255, 255};

// Probe coordinates are x then y from the top row. For example {16, 3} is column 16, row 3.
struct Probe {
  int x, y;
  Pixel expected;
};

struct ProbeCase {
  std::string name;
  std::vector<PsdLayerSpec> layers;
  std::vector<Probe> probes;
};

// Lets gtest print a case by its name instead of dumping the layer specs.
void PrintTo(const ProbeCase& c, std::ostream* os) {
  *os << c.name;
}

std::vector<ProbeCase> ProbeCases() {
  std::vector<ProbeCase> cases;
  const auto add = [&](std::string name, std::vector<PsdLayerSpec> layers,
                       std::vector<Probe> probes) {
    cases.push_back({std::move(name), std::move(layers), std::move(probes)});
  };
  {
    // Red(8, 8, 24, 24) covers rows and columns 8 to 23, so probes at 7 and 24 fall just outside
    // it. An opacity of 128 gives a = 128/255, about 0.502: green = 255 × (1 − a) ≈ 127, with
    // alpha 128.
    PsdLayerSpec half = Red(8, 8, 24, 24);
    half.opacity = 128;
    add("half-opaque-square-on-transparent-canvas", {half},
        {{8, 8, {255, 127, 127, 128}},
         {23, 23, {255, 127, 127, 128}},
         {7, 8, kClear},
         {24, 24, kClear},
         {0, 31, kClear}});
  }
  {
    // Fill opacity and opacity multiply. 0.502 × 0.502 ≈ 0.252 gives alpha 64, and green and blue
    // become 255 × (1 − 0.252) ≈ 191.
    PsdLayerSpec quarter = Red(0, 0, 32, 32);
    quarter.opacity = 128;
    quarter.fill_opacity = 128;
    add("fill-opacity-multiplies", {quarter}, {{5, 5, {255, 191, 191, 64}}});
  }
  {
    // Green at a ≈ 0.502 over opaque red: red = 255 × (1 − a) ≈ 127 and green = 255 × a = 128. The
    // second layer lies above the first.
    PsdLayerSpec over = Solid(0, 0, 32, 32, {0, 255, 0, 255});
    over.opacity = 128;
    add("half-green-over-red", {Red(0, 0, 32, 32), over}, {{3, 3, {127, 128, 0, 255}}});
  }
  {
    PsdLayerSpec semi = Red(0, 0, 32, 32);
    // Columns left of 16 get zero coverage. From column 16 on, coverage is 51/255 = 0.2, so green
    // and blue matte to 255 × 0.8 = 204.
    semi.pixels = [](uint32_t x, uint32_t, uint32_t c) {
      return c == 3 ? (x < 16 ? 0.0 : 51.0) : c == 0 ? 255.0 : 0.0;
    };
    add("transparency-channel-is-coverage", {semi}, {{2, 2, kClear}, {20, 2, {255, 204, 204, 51}}});
  }
  {
    // Without a transparency channel the layer counts as fully opaque. Its rect covers 4 to 7, so
    // (8, 8) stays bare.
    PsdLayerSpec opaque = Blue(4, 4, 8, 8);
    opaque.transparency = false;
    add("layer-without-transparency-is-opaque", {opaque}, {{4, 4, kBlue}, {8, 8, kClear}});
  }
  {
    PsdLayerSpec masked = Red(0, 0, 32, 32);
    // The mask rect spans columns 0 to 15 at 0. Everything right of it takes the default colour
    // 255, so column 16 shows red.
    masked.mask = Mask(0, 0, 32, 16, 0, 255);  // hides the left half
    add("layer-mask-hides-part", {masked}, {{3, 3, kClear}, {15, 30, kClear}, {16, 3, kRed}});
  }
  {
    PsdLayerSpec masked = Red(0, 0, 32, 32);
    masked.mask = Mask(8, 8, 16, 16, 255, 0);  // shows only its rect
    add("mask-default-colour-outside-its-rect", {masked},
        {{8, 8, kRed}, {15, 15, kRed}, {16, 16, kClear}, {2, 2, kClear}});
  }
  {
    PsdLayerSpec masked = Red(0, 0, 32, 32);
    // A mask value of 128 scales coverage just as opacity 128 does, giving the same pixel as the
    // half-opaque square.
    masked.mask = Mask(0, 0, 32, 32, 128, 0);
    add("half-grey-mask", {masked}, {{9, 9, {255, 127, 127, 128}}});
  }
  {
    PsdLayerSpec masked = Red(0, 0, 32, 32);
    masked.mask = Mask(0, 0, 32, 32, 0, 0);
    // With density 128 an all-zero mask removes only about half the coverage. 1 − 0.502 ≈ 0.498
    // gives alpha 127, and green and blue matte to 255 × 0.502 ≈ 128.
    masked.mask->density = 128;  // half the mask's effect
    add("mask-density", {masked}, {{9, 9, {255, 128, 128, 127}}});
  }
  {
    PsdLayerSpec masked = Red(0, 0, 32, 32);
    masked.mask = Mask(0, 0, 32, 16, 0, 255);
    masked.mask->disabled = true;
    add("disabled-mask-ignored", {masked}, {{3, 3, kRed}});
  }
  {
    PsdLayerSpec hidden = Blue(0, 0, 32, 32);
    hidden.hidden = true;
    add("hidden-layer-ignored", {Red(0, 0, 32, 32), hidden}, {{3, 3, kRed}});
  }
  // Red sits at the bottom; the hidden group wraps the blue layer, so only red shows.
  add("hidden-group-hides-its-children",
      {Red(0, 0, 32, 32), GroupEnd(), Blue(0, 0, 32, 32), Group(/*hidden=*/true)}, {{3, 3, kRed}});
  // Blue(0, 0, 16, 32) covers rows 0 to 15, so row 3 shows the group's blue and row 20 the red
  // beneath it.
  add("visible-group-shows-its-children",
      {Red(0, 0, 32, 32), GroupEnd(), Blue(0, 0, 16, 32), Group()}, {{3, 3, kBlue}, {3, 20, kRed}});
  {
    // The clipped blue covers the whole canvas, but it appears only where its base, the red square
    // at 8 to 23, has coverage.
    PsdLayerSpec clipped = Blue(0, 0, 32, 32);
    clipped.clipped = true;
    add("clipped-layer-shows-only-over-its-base", {Red(8, 8, 24, 24), clipped},
        {{8, 8, kBlue}, {23, 23, kBlue}, {7, 7, kClear}, {24, 24, kClear}});
  }
  {
    PsdLayerSpec base = Red(8, 8, 24, 24);
    // Base pixels have coverage 128/255. The opaque clipped blue replaces the colour, and matting
    // blue at 0.502 gives (127, 127, 255).
    base.pixels = [](uint32_t, uint32_t, uint32_t c) { return c == 0 ? 255.0 : c == 3 ? 128 : 0; };
    PsdLayerSpec clipped = Blue(0, 0, 32, 32);
    clipped.clipped = true;
    // The clipping group takes the base's coverage; the base's colour is
    // covered by the opaque clipped layer.
    add("clipping-through-half-transparent-base", {base, clipped},
        {{10, 10, {127, 127, 255, 128}}, {2, 2, kClear}});
  }
  {
    // Zero fill opacity removes the base's own colour, but the base still supplies the coverage
    // the clipped layer shows through.
    PsdLayerSpec base = Red(8, 8, 24, 24);
    base.fill_opacity = 0;
    PsdLayerSpec clipped = Blue(0, 0, 32, 32);
    clipped.clipped = true;
    add("base-with-no-fill-still-clips", {base, clipped}, {{10, 10, kBlue}, {2, 2, kClear}});
  }
  {
    // Hiding the base also hides every layer clipped to it, leaving the canvas bare.
    PsdLayerSpec base = Red(8, 8, 24, 24);
    base.hidden = true;
    PsdLayerSpec clipped = Blue(0, 0, 32, 32);
    clipped.clipped = true;
    add("hidden-base-hides-its-clipped-layers", {base, clipped}, {{10, 10, kClear}});
  }
  {
    // Matting the half-coverage group on white: red = 127.5 × 0.5 + 127.5 ≈ 191, green = 255 × 0.5
    // ≈ 127.
    PsdLayerSpec base = Red(8, 8, 24, 24);
    base.opacity = 128;
    PsdLayerSpec clipped = Blue(0, 0, 32, 32);
    clipped.clipped = true;
    clipped.opacity = 128;
    // Inside: blue half over red, the group at half: (127.5, 0, 127.5) at 0.5.
    add("base-opacity-applies-to-the-clipping-group", {base, clipped},
        {{10, 10, {191, 127, 191, 128}}});
  }
  // The rects are top, left, bottom, right. The first reaches only rows and columns 0 to 7; the
  // second lies beyond the canvas; the third is empty; the fourth is row 20 across and far beyond
  // both edges, so it is clipped to columns 0 to 31.
  add("layers-partly-and-wholly-outside-the-canvas",
      {Red(-8, -8, 8, 8), Blue(40, 40, 60, 60), Blue(0, 0, 0, 0), Blue(20, -100000, 21, 100000)},
      {{0, 0, kRed},
       {7, 7, kRed},
       {8, 8, kClear},
       {31, 31, kClear},
       {0, 20, kBlue},
       {31, 20, kBlue}});
  return cases;
}

// Each probe case renders its layers over the default document and checks its probes.
class LayerCompositeProbeTest : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(LayerCompositeProbeTest, RendersThePixelsPhotoshopStores) {
  PsdSpec spec = Document();
  spec.layers = GetParam().layers;
  std::string failure;
  // Every case must succeed with an empty failure and a 32-bit 32 x 32 bitmap. Refusals are
  // covered separately.
  const Bitmap image = Render(Write(spec), failure);
  ASSERT_TRUE(image) << failure;
  EXPECT_EQ(failure, "");
  EXPECT_EQ(FreeImage_GetImageType(image.get()), FIT_BITMAP);
  EXPECT_EQ(image.Bpp(), 32u);
  EXPECT_EQ(image.Width(), 32u);
  EXPECT_EQ(image.Height(), 32u);
  for (const Probe& p : GetParam().probes) {
    const Pixel got = test::PixelAt(image.get(), p.x, p.y);
    // Probes allow one level per channel for the rounding in the worked values above.
    EXPECT_TRUE(test::Near(got, p.expected, 1))
        << "at (" << p.x << ", " << p.y << "): " << got << ", expected " << p.expected;
  }
}

// gtest accepts only letters, digits and underscores in parameter names, so the case names' dashes
// become underscores.
INSTANTIATE_TEST_SUITE_P(Cases, LayerCompositeProbeTest, ::testing::ValuesIn(ProbeCases()),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

// Every compression, and the large format, renders the same picture.
TEST(LayerCompositeTest, EveryCompressionAndFormatRendersTheSame) {
  // The layer starts at left = −5, so its stored pixels are cropped on the left. Its mask covers
  // only part of it with 100 and shows the rest at 255, exercising cropping and masking in each
  // encoding.
  const auto render = [](uint16_t version, uint16_t depth, PsdLayerCompression compression) {
    PsdSpec spec = Document(PsdMode::kRgb, depth);
    spec.version = version;
    PsdLayerSpec layer;
    layer.top = 3;
    layer.left = -5;
    layer.bottom = 29;
    layer.right = 30;
    // At 16 bits, 257 scales an 8-bit pattern to full range (255 × 257 = 65535), so both depths
    // describe the same picture.
    const double scale = depth == 16 ? 257 : 1;
    layer.pixels = [scale](uint32_t x, uint32_t y, uint32_t c) {
      return scale * (c == 3 ? (x * 7 + y) % 256 : (x * 5 + y * 3 + c * 40) % 256);
    };
    layer.compression = compression;
    layer.mask = Mask(10, 0, 20, 20, 100, 255);
    spec.layers = {Red(0, 0, 32, 32), layer};
    std::string failure;
    Bitmap image = Render(Write(spec), failure);
    EXPECT_TRUE(image) << failure;
    return image;
  };
  for (const uint16_t depth : {8, 16}) {
    // Version 1 uncompressed is the reference. Each version and compression must then match it
    // byte for byte on every row, not just within one level.
    const Bitmap reference = render(1, depth, PsdLayerCompression::kRaw);
    ASSERT_TRUE(reference);
    for (const uint16_t version : {1, 2}) {
      for (const auto compression :
           {PsdLayerCompression::kRaw, PsdLayerCompression::kRle, PsdLayerCompression::kZip,
            PsdLayerCompression::kZipPrediction}) {
        SCOPED_TRACE("depth " + std::to_string(depth) + ", version " + std::to_string(version) +
                     ", compression " + std::to_string(static_cast<int>(compression)));
        const Bitmap image = render(version, depth, compression);
        ASSERT_TRUE(image);
        // The comparison spans the image's pitch, including any row padding; the result and the
        // reference come from the same renderer at the same size.
        const unsigned pitch = FreeImage_GetPitch(image.get());
        for (unsigned y = 0; y < image.Height(); ++y)
          ASSERT_EQ(0, std::memcmp(FreeImage_GetScanLine(image.get(), y),
                                   FreeImage_GetScanLine(reference.get(), y), pitch))
              << "row " << y;
      }
    }
  }
}

// The representation of each supported mode and depth, probed inside a
// half-opaque square at (8, 8)-(24, 24) and on the bare canvas.
TEST(LayerCompositeTest, OutputRepresentationsFollowFreeImagesLoader) {
  // Every case uses one half-opaque square at 8 to 23, so probe (10, 10) lies inside it and (2, 2)
  // on the bare canvas.
  const auto render = [](PsdMode mode, uint16_t depth, std::vector<double> values) {
    PsdSpec spec = Document(mode, depth);
    PsdLayerSpec layer = Solid(8, 8, 24, 24, values);
    layer.opacity = 128;  // 0.50196
    spec.layers = {layer};
    std::string failure;
    Bitmap image = Render(Write(spec), failure);
    EXPECT_TRUE(image) << failure;
    return image;
  };
  const double a = 128.0 / 255;
  // Inside the square: colour = stored × a + max × (1 − a). For grey 100 at 8 bits that is 100 ×
  // 0.502 + 255 × 0.498 ≈ 177.
  const auto matted = [a](double stored, double max) { return stored * a + max * (1 - a); };
  const auto near = [](double got, double want) { return std::abs(got - want) <= 1; };

  {  // greyscale 8: palettised grey, no alpha
    const Bitmap image = render(PsdMode::kGreyscale, 8, {100, 255});
    ASSERT_TRUE(image);
    EXPECT_EQ(image.Bpp(), 8u);
    EXPECT_EQ(FreeImage_GetColorType(image.get()), FIC_MINISBLACK);
    EXPECT_TRUE(near(test_support::ProbePixel(image.get(), 10, 10)[0], matted(100, 255)));
    // Without alpha, bare greyscale canvas is exactly the white matte.
    EXPECT_EQ(test_support::ProbePixel(image.get(), 2, 2)[0], 255);
  }
  {  // greyscale 16: FIT_UINT16
    const Bitmap image = render(PsdMode::kGreyscale, 16, {20000, 65535});
    ASSERT_TRUE(image);
    EXPECT_EQ(FreeImage_GetImageType(image.get()), FIT_UINT16);
    EXPECT_TRUE(near(test_support::ProbePixel(image.get(), 10, 10)[0], matted(20000, 65535)));
    EXPECT_EQ(test_support::ProbePixel(image.get(), 2, 2)[0], 65535);
  }
  {  // RGB 16: FIT_RGBA16 with coverage as alpha
    const Bitmap image = render(PsdMode::kRgb, 16, {65535, 0, 30000, 65535});
    ASSERT_TRUE(image);
    EXPECT_EQ(FreeImage_GetImageType(image.get()), FIT_RGBA16);
    const std::vector<double> in = test_support::ProbePixel(image.get(), 10, 10);
    ASSERT_EQ(in.size(), 4u);
    EXPECT_TRUE(near(in[0], 65535));
    EXPECT_TRUE(near(in[1], matted(0, 65535)));
    EXPECT_TRUE(near(in[2], matted(30000, 65535)));
    EXPECT_TRUE(near(in[3], a * 65535));
    // RGB at 16 bits keeps coverage as alpha, so the bare canvas is white at zero alpha.
    EXPECT_EQ(test_support::ProbePixel(image.get(), 2, 2),
              (std::vector<double>{65535, 65535, 65535, 0}));
  }
  // CMYK stores inverted ink (255 = none); the output holds ink, matted
  // with no ink, and no alpha.
  {
    // Stored values are inverted ink, so 255 − 200 stores 200 ink. Cyan 200 at coverage a comes
    // out as 200 × 0.502 ≈ 100; the second ink, stored as 255, has none.
    const Bitmap image = render(PsdMode::kCmyk, 8, {255 - 200, 255, 255 - 100, 255 - 40, 255});
    ASSERT_TRUE(image);
    EXPECT_EQ(FreeImage_GetImageType(image.get()), FIT_BITMAP);
    EXPECT_EQ(image.Bpp(), 32u);
    // FreeImage stores rows bottom-up, so row 31 − 10 is the image's row 10 from the top, and each
    // pixel takes four bytes.
    const BYTE* in = FreeImage_GetScanLine(image.get(), 31 - 10) + 4 * 10;
    EXPECT_TRUE(near(in[0], 200 * a));
    EXPECT_EQ(in[1], 0);
    EXPECT_TRUE(near(in[2], 100 * a));
    EXPECT_TRUE(near(in[3], 40 * a));
    const BYTE* bare = FreeImage_GetScanLine(image.get(), 31 - 2) + 4 * 2;
    // Where no layer lies, the output holds no ink in any channel.
    EXPECT_EQ(bare[0] | bare[1] | bare[2] | bare[3], 0);
  }
  {
    // Here the second and third channels hold no ink and the fourth holds full ink, which the
    // expectations read as red, green, blue and alpha. The fourth channel comes back as 65535 × a.
    const Bitmap image =
        render(PsdMode::kCmyk, 16, {65535 - 50000, 65535, 65535, 65535 - 65535, 65535});
    ASSERT_TRUE(image);
    EXPECT_EQ(FreeImage_GetImageType(image.get()), FIT_RGBA16);
    const FIRGBA16 in =
        reinterpret_cast<const FIRGBA16*>(FreeImage_GetScanLine(image.get(), 31 - 10))[10];
    EXPECT_TRUE(near(in.red, 50000 * a));
    EXPECT_EQ(in.green, 0);
    EXPECT_EQ(in.blue, 0);
    EXPECT_TRUE(near(in.alpha, 65535 * a));
    const FIRGBA16 bare =
        reinterpret_cast<const FIRGBA16*>(FreeImage_GetScanLine(image.get(), 31 - 2))[2];
    EXPECT_EQ(bare.red | bare.green | bare.blue | bare.alpha, 0);
  }
}

// Visible layers the renderer cannot honour refuse the document.
struct Refusal {
  std::string name;
  std::vector<PsdLayerSpec> layers;
  std::string reason;
};

void PrintTo(const Refusal& r, std::ostream* os) {
  *os << r.name;
}

// Reasons name layers by their position counting from 1 at the bottom of the stack. For example,
// the multiply layer is the third record.
std::vector<Refusal> Refusals() {
  const std::string no_merged = "the document has no merged image and ";
  // Appends one extra-info block with the given key and payload to a copy of the layer.
  const auto with = [](PsdLayerSpec layer, const std::string& key, std::vector<uint8_t> data) {
    layer.extra_info.push_back({key, std::move(data)});
    return layer;
  };
  PsdLayerSpec multiply = Blue(0, 0, 16, 16);
  multiply.blend_key = "mul ";
  // A default layer has no pixels. With the smart-object key it becomes a smart object whose
  // pixels are absent.
  PsdLayerSpec empty;  // a smart object whose pixels were not stored
  PsdLayerSpec half_group = Group();
  half_group.opacity = 128;
  PsdLayerSpec multiply_group = Group();
  multiply_group.section_blend_key = "mul ";
  PsdLayerSpec clipped = Blue(0, 0, 8, 8);
  clipped.clipped = true;
  PsdLayerSpec ranges = Red(0, 0, 4, 4);
  // Blending ranges other than the default make the layer use Blend If, which is refused.
  ranges.blending_ranges = std::vector<uint8_t>{0, 0, 200, 255};
  PsdLayerSpec feathered = Red(0, 0, 4, 4);
  feathered.mask = Mask(0, 0, 4, 4, 255, 0);
  // Any feather on a visible layer's mask is refused rather than ignored.
  feathered.mask->feather = 2.5;
  return {
      {"multiply-blend-mode",
       {Red(0, 0, 32, 32), Red(2, 2, 4, 4), multiply},
       no_merged + "layer 3 uses blend mode 'mul '"},
      {"adjustment-layer",
       {Red(0, 0, 32, 32), with({}, "levl", {0, 2})},
       no_merged + "layer 2 is an adjustment or fill layer ('levl')"},
      {"fill-layer",
       {with({}, "SoCo", {0, 0, 0, 16})},
       no_merged + "layer 1 is an adjustment or fill layer ('SoCo')"},
      {"smart-object-without-pixels",
       {with(empty, "SoLd", {0, 0, 0, 4})},
       no_merged + "layer 1 is a smart object without stored pixels ('SoLd')"},
      {"layer-effects",
       {with(Red(0, 0, 8, 8), "lfx2", {0, 0, 0, 0})},
       no_merged + "layer 1 has layer effects ('lfx2')"},
      {"old-layer-effects",
       {with(Red(0, 0, 8, 8), "lrFX", {0, 0, 0, 0})},
       no_merged + "layer 1 has layer effects ('lrFX')"},
      {"vector-mask",
       {with(Red(0, 0, 8, 8), "vmsk", {0, 0, 0, 3, 0, 0, 0, 0})},
       no_merged + "layer 1 has a vector mask"},
      {"blending-ranges", {ranges}, no_merged + "layer 1 uses blending ranges (Blend If)"},
      {"feathered-mask", {feathered}, no_merged + "layer 1 has a feathered layer mask"},
      {"group-at-half-opacity",
       {GroupEnd(), Red(0, 0, 8, 8), half_group},
       no_merged + "layer 3 is a group with an opacity of 50 %"},
      {"group-with-blend-mode",
       {GroupEnd(), Red(0, 0, 8, 8), multiply_group},
       no_merged + "layer 3 is a group with blend mode 'mul '"},
      {"clipped-to-a-group",
       {GroupEnd(), Red(0, 0, 8, 8), Group(), clipped},
       no_merged + "layer 4 is clipped to a group"},
      {"group-never-ends",
       {Red(0, 0, 8, 8), Group()},
       no_merged + "a group of its layers never ends"},
      {"no-layers", {}, no_merged + "no layers"},
  };
}

// Each refusal case must yield no image and exactly its reason, prefixed by the shared
// no-merged-image phrase.
class LayerCompositeRefusalTest : public ::testing::TestWithParam<Refusal> {};

TEST_P(LayerCompositeRefusalTest, RefusesWithItsReason) {
  PsdSpec spec = Document();
  spec.layers = GetParam().layers;
  std::string failure;
  const Bitmap image = Render(Write(spec), failure);
  EXPECT_FALSE(image);
  EXPECT_EQ(failure, GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(Cases, LayerCompositeRefusalTest, ::testing::ValuesIn(Refusals()),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

// Hidden layers are ignored whatever they hold, hidden groups with them.
TEST(LayerCompositeTest, HiddenLayersAreNotCheckedForWhatTheyHold) {
  // Each of these would be refused if visible: a multiply layer, an adjustment layer, and effects
  // on a layer inside a dissolve group. All are hidden directly or through their group, so
  // rendering succeeds with the red base alone.
  PsdLayerSpec multiply = Blue(0, 0, 16, 16);
  multiply.blend_key = "mul ";
  multiply.hidden = true;
  PsdLayerSpec levels;
  levels.extra_info = {{"levl", {0, 2}}};
  levels.hidden = true;
  PsdLayerSpec dissolve_group = Group(/*hidden=*/true);
  dissolve_group.section_blend_key = "diss";
  PsdLayerSpec effects = Blue(0, 0, 4, 4);
  effects.extra_info = {{"lfx2", {0, 0, 0, 0}}};
  PsdSpec spec = Document();
  spec.layers = {Red(0, 0, 32, 32), multiply, levels, GroupEnd(), effects, dissolve_group};
  std::string failure;
  const Bitmap image = Render(Write(spec), failure);
  ASSERT_TRUE(image) << failure;
  EXPECT_EQ(test::PixelAt(image.get(), 1, 1), kRed);
}

TEST(LayerCompositeTest, RefusesModesAndDepthsItCannotComposite) {
  // Each unsupported combination must be refused with a message naming the mode and depth, plus
  // the supported list.
  const struct {
    PsdMode mode;
    uint16_t depth;
    std::string reason;
  } cases[] = {
      {PsdMode::kLab, 8,
       "the document has no merged image and its layers cannot be composited in Lab at 8 bits "
       "(only RGB, greyscale and CMYK at 8 or 16 bits)"},
      {PsdMode::kRgb, 32,
       "the document has no merged image and its layers cannot be composited in RGB at 32 bits "
       "(only RGB, greyscale and CMYK at 8 or 16 bits)"},
  };
  for (const auto& c : cases) {
    PsdSpec spec = Document(c.mode, c.depth);
    // No extra alpha channel here, unlike the RGB default from Document.
    spec.alpha = false;
    spec.layers = {Red(0, 0, 4, 4)};
    std::string failure;
    EXPECT_FALSE(Render(Write(spec), failure));
    EXPECT_EQ(failure, c.reason);
  }
}

// A layer declared huge with a few bytes of ZIP data: refused by the budget
// before anything is allocated, and ignored when hidden.
TEST(LayerCompositeTest, BudgetRefusesAHugeDeclaredLayerBeforeAllocating) {
  PsdSpec spec = Document();
  PsdLayerSpec huge = Red(0, 0, 2, 2);
  huge.compression = PsdLayerCompression::kZip;
  spec.layers = {Red(0, 0, 32, 32), huge};
  PsdLayout layout;
  std::vector<uint8_t> bytes = Write(spec, &layout);
  // Writes a big-endian 32-bit value at a byte offset, as the file stores its rect fields.
  const auto put32 = [&](uint64_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
  };
  // A layer record starts with top, left, bottom and right, four bytes each. Patching bottom and
  // right to 30000 declares a huge layer whose few bytes of ZIP data stay unchanged.
  put32(layout.layers[1].record + 8, 30000);   // bottom
  put32(layout.layers[1].record + 12, 30000);  // right
  std::string failure;
  EXPECT_FALSE(Render(bytes, failure));
  EXPECT_EQ(failure,
            "the document has no merged image and compositing its layers needs 859 MB, more "
            "than the limit of 64 MB");

  // The flags byte follows the rect (16 bytes), the channel count (2), four channel entries of 6
  // bytes, the signature and blend key (8), and opacity and clipping (2). Setting 0x02 in it hides
  // the layer, and the huge layer then costs nothing.
  bytes[layout.layers[1].record + 16 + 2 + 4 * 6 + 8 + 2] |= 0x02;  // hidden
  const Bitmap image = Render(bytes, failure);
  ASSERT_TRUE(image) << failure;
  EXPECT_EQ(test::PixelAt(image.get(), 1, 1), kRed);
}

TEST(LayerCompositeTest, BudgetCountsTheCanvas) {
  PsdSpec spec = Document();
  spec.layers = {Red(0, 0, 32, 32)};
  const std::vector<uint8_t> bytes = Write(spec);
  std::string failure;
  // Canvas 32 x 32 x 4 floats, output 32 x 32 x 4 bytes, the layer's
  // working pixels and one decoded channel.
  const uint64_t need = 32 * 32 * 16 + 32 * 32 * 4 + 32 * 32 * 16 + 32 * 32;
  EXPECT_FALSE(Render(bytes, failure, need - 1));
  EXPECT_NE(failure.find("compositing its layers needs 1 MB, more than the limit of 1 MB"),
            std::string::npos)
      << failure;
  EXPECT_TRUE(Render(bytes, failure, need)) << failure;
}

// ImageMagick reads layers independently of this code: flattened on white,
// its picture must match the rendered colours for every compression. (Its
// reader treats the area outside a mask's rect differently, so the mask here
// covers its layer.)
TEST(LayerCompositeTest, MatchesImageMagicksFlatteningOfTheLayers) {
  // The comparison needs ImageMagick's convert; without it the test is skipped rather than failed.
  if (std::system("command -v convert >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "ImageMagick's convert is not installed";
  testing::ScratchFolder folder;
  for (int compression = 0; compression < 4; ++compression) {
    SCOPED_TRACE("compression " + std::to_string(compression));
    PsdSpec spec = Document();
    PsdLayerSpec square = Red(8, 8, 24, 24);
    square.opacity = 128;
    // Red and coverage are full, and the other channels vary by position, so each compression
    // encodes a non-trivial pattern.
    square.pixels = [](uint32_t x, uint32_t y, uint32_t c) {
      return c == 0 || c == 3 ? 255.0 : (x * 8 + y) % 256;
    };
    // The strip's rect runs to column 39, and its mask shares that rect, so both readers see the
    // same mask everywhere on the layer.
    PsdLayerSpec strip = Blue(0, 16, 32, 40);  // partly past the right edge
    strip.pixels = [](uint32_t x, uint32_t, uint32_t c) {
      return c == 2 ? 200.0 : c == 3 ? (x * 10) % 256 : 50.0;
    };
    strip.mask = Mask(0, 16, 32, 40, 0, 0);
    strip.mask->pixels = [](uint32_t x, uint32_t, uint32_t) { return (x * 20) % 256; };
    // The integer loop variable runs over the four compressions in enum order, matching the names
    // used in the other test.
    square.compression = strip.compression = static_cast<PsdLayerCompression>(compression);
    spec.layers = {square, strip};
    const std::string psd = folder.path() + "layers.psd";
    const std::string rgb = folder.path() + "flat.rgb";
    ASSERT_TRUE(test_support::WriteFile(psd, Write(spec)));
    // Flattens layers 1 and 2 of the file onto a white 32 x 32 canvas and writes raw 8-bit RGB,
    // three bytes per pixel, top row first.
    const std::string command =
        "convert -size 32x32 xc:white '" + psd + "[1]' '" + psd +
        "[2]' -background white -layers flatten -alpha off -depth 8 'rgb:" + rgb + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(rgb, std::ios::binary);
    const std::vector<uint8_t> flat{std::istreambuf_iterator<char>(in), {}};
    ASSERT_EQ(flat.size(), 32u * 32 * 3);

    std::string failure;
    const Bitmap image = Render(Write(spec), failure);
    ASSERT_TRUE(image) << failure;
    int worst = 0;
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        // The rendered pixel is already matted with white, so its colour compares directly with
        // the flattened picture.
        const Pixel ours = test::PixelAt(image.get(), x, y);
        const uint8_t* theirs = &flat[(y * 32 + x) * 3];
        worst = std::max({worst, std::abs(ours.r - theirs[0]), std::abs(ours.g - theirs[1]),
                          std::abs(ours.b - theirs[2])});
      }
    }
    // At most one level of difference is allowed in any channel of any pixel.
    EXPECT_LE(worst, 1);
  }
}

TEST(LayerCompositeTest, RendersFromAPathAndReportsParserReasons) {
  testing::ScratchFolder folder;
  PsdSpec spec = Document();
  spec.layers = {Red(0, 0, 32, 32)};
  const std::string path = folder.path() + "layers.psd";
  ASSERT_TRUE(test_support::WriteFile(path, Write(spec)));
  std::string failure;
  // The path overload reads the same document from disk and must give the same red canvas.
  const Bitmap image = RenderFromLayers(path, kBudget, failure);
  ASSERT_TRUE(image) << failure;
  EXPECT_EQ(test::PixelAt(image.get(), 31, 31), kRed);

  EXPECT_FALSE(RenderFromLayers(folder.path() + "none.psd", kBudget, failure));
  EXPECT_NE(failure.find("cannot be opened"), std::string::npos) << failure;

  PsdLayout layout;
  std::vector<uint8_t> bytes = Write(spec, &layout);
  // Cutting the file ten bytes before the image data ends it inside the layer and mask section.
  // The parser's own reason is passed through without the no-merged-image prefix.
  bytes.resize(layout.image_data - 10);
  EXPECT_FALSE(Render(bytes, failure));
  EXPECT_EQ(failure, "the layer and mask section runs past the end of the file");
}

}  // namespace
}  // namespace pictavo
