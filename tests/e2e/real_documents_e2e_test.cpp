// A folder of documents as Photoshop and other editors save them: 32-bit
// files with toning settings, a CMYK file with its profile, a file saved
// without a real merged image, and one whose layers cannot be rendered.

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/file_info.h"
#include "support/icc_fixtures.h"
#include "support/pixel_probe.h"
#include "support/psd_writer.h"
#include "support/run_pictavo.h"

namespace pictavo {
namespace {

using test_support::PsdLayerSpec;
using test_support::PsdMode;
using test_support::PsdSpec;

constexpr uint32_t kSide = 32;

// A merged image of plain white, as Photoshop stores one without
// "Maximize compatibility", over one layer: a red square at (8, 8)-(24, 24).
PsdSpec Placeholder(uint8_t opacity, const std::string& blend) {
  PsdSpec spec;
  spec.width = spec.height = kSide;
  spec.real_merged_data = false;
  PsdLayerSpec square;
  square.top = square.left = 8;
  square.bottom = square.right = 24;
  square.opacity = opacity;
  square.blend_key = blend;
  square.pixels = [](uint32_t, uint32_t, uint32_t c) { return c == 0 || c == 3 ? 255.0 : 0.0; };
  spec.layers = {square};
  return spec;
}

std::vector<double> Probe(const std::string& path, unsigned x, unsigned y) {
  FIBITMAP* dib = FreeImage_Load(FIF_JPEG, path.c_str(), JPEG_ACCURATE);
  if (!dib) return {};
  std::vector<double> pixel = test_support::ProbePixel(dib, x, y);
  FreeImage_Unload(dib);
  return pixel;
}

void ExpectRgb(const std::vector<double>& got, std::vector<double> want, double tolerance,
               const std::string& what) {
  ASSERT_GE(got.size(), 3u) << what;
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], tolerance) << what << " channel " << k;
}

TEST(RealDocumentsEndToEnd, AFolderOfRealWorldDocumentsConverts) {
  ScratchDir scratch;
  const std::string in = scratch.MakeFolder("in");
  const std::string out = scratch.MakeFolder("out");
  const auto solid = [](std::vector<double> v) { return test_support::SolidPixels(std::move(v)); };

  PsdSpec hdr;
  hdr.width = hdr.height = kSide;
  hdr.depth = 32;
  hdr.colour_mode_data.assign(74, 0x2A);  // HDR toning settings
  // Linear 0.2140 is sRGB level 128.
  ASSERT_TRUE(test_support::WritePsdFile(in + "hdr.psd", hdr, solid({1.0, 0.2140, 0.0})));

  PsdSpec cmyk;
  cmyk.width = cmyk.height = kSide;
  cmyk.mode = PsdMode::kCmyk;
  cmyk.icc_profile = test_support::SimpleCmykProfile();
  // Stored inverted: 20 % cyan, 100 % magenta, no yellow, no black.
  ASSERT_TRUE(test_support::WritePsdFile(in + "print.psd", cmyk, solid({204, 0, 255, 255})));

  ASSERT_TRUE(test_support::WritePsdFile(in + "layered.psd", Placeholder(128, "norm"),
                                         solid({255, 255, 255})));
  ASSERT_TRUE(test_support::WritePsdFile(in + "multiplied.psd", Placeholder(255, "mul "),
                                         solid({255, 255, 255})));

  const RunResult run = RunPictavo(scratch, {"-d", "-i", in, "-o", out});
  const std::vector<std::string> lines = run.Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Files converted: 3 of 4") << run.out;
  const auto reason = std::find(lines.begin(), lines.end(),
                                "Reason: the document has no merged image and layer 1 uses "
                                "blend mode 'mul '");
  EXPECT_NE(reason, lines.end()) << run.out;

  ExpectRgb(Probe(out + "hdr.jpg", 16, 16), {255, 128, 0}, 2, "32-bit");
  ExpectRgb(
      Probe(out + "print.jpg", 16, 16),
      [&] {
        const std::array<int, 3> v = test_support::CmykToSrgb8(cmyk.icc_profile, {51, 255, 0, 0});
        return std::vector<double>{double(v[0]), double(v[1]), double(v[2])};
      }(),
      3, "CMYK");
  // Half of the red square over the white the canvas is matted with.
  ExpectRgb(Probe(out + "layered.jpg", 16, 16), {255, 127, 127}, 3, "layer inside");
  ExpectRgb(Probe(out + "layered.jpg", 2, 2), {255, 255, 255}, 2, "layer outside");
  EXPECT_FALSE(StatPath(out + "multiplied.jpg"));
}

}  // namespace
}  // namespace pictavo
