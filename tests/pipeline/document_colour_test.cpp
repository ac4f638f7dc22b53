// How a document's colours reach the output: colour management through
// Little CMS, deep images read as the document holds them, the palette and
// the resolution. Results are probed on the image the pipeline hands to the
// encoder (exact) or on the saved JPEG (quality 100, flat areas).

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "pipeline/convert_image.h"
#include "pipeline/icc_profiles.h"
#include "support/icc_fixtures.h"
#include "support/pixel_probe.h"
#include "support/psd_writer.h"
#include "support/scratch_folder.h"

namespace pictavo {
namespace {

using test_support::PsdCompression;
using test_support::PsdMode;
using test_support::PsdSpec;
using testing::ScratchFolder;

// Checks how colour in generated PSD documents comes out of the conversion pipeline. Each test
// writes a 32 by 32 document whose four 16-pixel quadrants hold flat stored values. It then either
// runs RenderImage to get the exact bitmap handed to the encoder, or runs ConvertImage and loads
// the saved JPEG again, and probes the quadrant centres. The fixture owns the Settings, RunState
// and DecorResources that both calls receive, so a test changes settings_ before calling Write and
// then Render or Convert. Expected colours come from conversion helpers given the same profile
// bytes, from formulas, or from FreeImage's own PSD reading.
constexpr unsigned kSide = 32;
// Quadrant centres: top-left, top-right, bottom-left, bottom-right.
constexpr unsigned kProbes[4][2] = {{8, 8}, {24, 8}, {8, 24}, {24, 24}};
// A saved JPEG at quality 100 without subsampling, on flat areas.
constexpr double kJpegTolerance = 2;

std::vector<uint8_t> ProfileOf(FIBITMAP* dib) {
  FIICCPROFILE* icc = FreeImage_GetICCProfile(dib);
  // An image with no profile, with null data or with zero size yields an empty vector, which the
  // tests read as no profile written.
  if (!icc || !icc->data || icc->size == 0) return {};
  const auto* data = static_cast<const uint8_t*>(icc->data);
  return std::vector<uint8_t>(data, data + icc->size);
}

class DocumentColourTest : public ::testing::Test {
 protected:
  DocumentColourTest() {
    run_.OutputFolder = out_.path();
    run_.OutputExtension = "jpg";
    run_.OutputFif = FIF_JPEG;
    // JPEG quality 100 with 4:4:4 chroma sampling, so flat colour areas come back within
    // kJpegTolerance.
    run_.SaveFlags = 100 | JPEG_SUBSAMPLING_444;
    run_.AutoBpp = 1;
  }

  PsdSpec Spec(PsdMode mode, uint16_t depth) const {
    PsdSpec spec;
    spec.width = spec.height = kSide;
    spec.mode = mode;
    spec.depth = depth;
    spec.compression = depth == 32 ? PsdCompression::kRaw : PsdCompression::kRle;
    return spec;
  }

  // Writes a document whose quadrants hold the given stored values.
  std::string Write(const std::string& name, const PsdSpec& spec,
                    const std::array<std::vector<double>, 4>& quadrants) {
    const std::string path = in_.path() + name;
    // EXPECT rather than ASSERT: the path is still returned if writing fails, and the render or
    // convert that follows runs on it.
    EXPECT_TRUE(
        test_support::WritePsdFile(path, spec,
                                   test_support::QuadrantPixels(spec, quadrants[0], quadrants[1],
                                                                quadrants[2], quadrants[3])));
    return path;
  }

  // The image the pipeline would save.
  Bitmap Render(const std::string& path, FileJob& file) {
    file.inputPath = path;
    // Nothing is saved here, so the result can be compared at tolerances as tight as 0 or 1.
    return RenderImage(settings_, run_, decor_, file);
  }

  // The saved JPEG, decoded again.
  Bitmap Convert(const std::string& path, FileJob& file) {
    file.inputPath = path;
    // A failed conversion is reported with file.failure, but the load below still runs;
    // FreeImage_Load on a missing file gives null, which the callers' ASSERT_TRUE stops on.
    EXPECT_TRUE(ConvertImage(settings_, run_, decor_, file)) << file.failure;
    // JPEG_ACCURATE asks FreeImage for its accurate decoder, keeping decoding error out of the
    // tolerance.
    return Bitmap(FreeImage_Load(FIF_JPEG, file.outputPath.c_str(), JPEG_ACCURATE));
  }

  Settings settings_;
  RunState run_;
  DecorResources decor_;
  // in_ receives the written documents; out_ is the output folder handed to the run in the
  // constructor.
  ScratchFolder in_, out_;
};

void ExpectRgb(FIBITMAP* dib, unsigned x, unsigned y, std::array<int, 3> want, double tolerance,
               const std::string& what) {
  const std::vector<double> got = test_support::ProbePixel(dib, x, y);
  // An ASSERT inside a void helper only leaves this helper, so a short probe skips the channel
  // checks without ending the test.
  ASSERT_GE(got.size(), 3u) << what;
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], tolerance) << what << " channel " << k;
}

// Ink amounts (0 = none, 1 = full) as a CMYK document stores them: inverted.
std::vector<double> StoredInk(std::array<double, 4> ink, uint16_t depth) {
  // Example at depth 8, if MaxSample gives 255: ink 0.8 is stored as round(0.2 × 255) = 51, and
  // full ink is stored as 0.
  const double max = test_support::MaxSample(depth);
  std::vector<double> stored;
  for (double v : ink) stored.push_back(std::round((1 - v) * max));
  return stored;
}

// One ink set per quadrant, in kProbes order, each as cyan, magenta, yellow and black; quadrant 2
// is full cyan with full magenta.
const std::array<std::array<double, 4>, 4> kInks = {{
    {0.8, 0.3, 0.0, 0.1},
    {0.0, 0.9, 0.9, 0.0},
    {1.0, 1.0, 0.0, 0.0},
    {0.2, 0.2, 0.2, 0.6},
}};

TEST_F(DocumentColourTest, CmykGoesThroughItsEmbeddedProfile) {
  const std::vector<uint8_t> profile = test_support::SimpleCmykProfile();
  // The same inks at both depths check that 16-bit samples go through the profile as well.
  for (const uint16_t depth : {8, 16}) {
    PsdSpec spec = Spec(PsdMode::kCmyk, depth);
    spec.icc_profile = profile;
    std::array<std::vector<double>, 4> quadrants;
    for (int q = 0; q < 4; ++q) quadrants[q] = StoredInk(kInks[q], depth);
    FileJob file;
    Bitmap saved = Convert(Write("cmyk.psd", spec, quadrants), file);
    ASSERT_TRUE(saved) << depth;
    // An embedded profile leaves no note on the file.
    EXPECT_EQ(file.note, "");
    // The output carries the sRGB profile bytes, not the document's CMYK profile.
    EXPECT_EQ(ProfileOf(saved.get()), SrgbProfileBytes()) << depth;
    for (int q = 0; q < 4; ++q) {
      std::array<int, 3> want;
      if (depth == 8) {
        std::array<uint8_t, 4> ink;
        // Undoes the inversion: stored 51 gives ink 204, the form the expected-colour helper
        // takes.
        for (int k = 0; k < 4; ++k) ink[k] = static_cast<uint8_t>(255 - quadrants[q][k]);
        want = test_support::CmykToSrgb8(profile, ink);
      } else {
        std::array<uint16_t, 4> ink;
        for (int k = 0; k < 4; ++k) ink[k] = static_cast<uint16_t>(65535 - quadrants[q][k]);
        want = test_support::CmykToSrgb16(profile, ink);
      }
      // Tolerance 3 covers the JPEG round trip plus any rounding difference between the pipeline's
      // transform and the helper's.
      ExpectRgb(saved.get(), kProbes[q][0], kProbes[q][1], want, 3,
                "depth " + std::to_string(depth) + " quadrant " + std::to_string(q));
    }
  }
}

TEST_F(DocumentColourTest, CmykWithoutProfileUsesTheBuiltInPressProfileAndSaysSo) {
  const PsdSpec spec = Spec(PsdMode::kCmyk, 8);
  std::array<std::vector<double>, 4> quadrants;
  for (int q = 0; q < 4; ++q) quadrants[q] = StoredInk(kInks[q], 8);
  FileJob file;
  Bitmap image = Render(Write("plain.psd", spec, quadrants), file);
  ASSERT_TRUE(image) << file.failure;
  // Without an embedded profile, the file's note must name the fallback.
  EXPECT_NE(file.note.find("built-in press profile"), std::string::npos) << file.note;

  Profile press = FallbackCmykProfile();
  ASSERT_TRUE(press);
  cmsUInt32Number size = 0;
  // Little CMS two-call pattern: a null buffer first reports the size, then the second call fills
  // the bytes, which feed the same helper used for embedded profiles.
  ASSERT_TRUE(cmsSaveProfileToMem(press.get(), nullptr, &size));
  std::vector<uint8_t> bytes(size);
  ASSERT_TRUE(cmsSaveProfileToMem(press.get(), bytes.data(), &size));
  const std::vector<uint8_t> simple = test_support::SimpleCmykProfile();
  bool differs_from_formula = false;
  for (int q = 0; q < 4; ++q) {
    std::array<uint8_t, 4> ink;
    for (int k = 0; k < 4; ++k) ink[k] = static_cast<uint8_t>(255 - quadrants[q][k]);
    const std::array<int, 3> want = test_support::CmykToSrgb8(bytes, ink);
    // Tolerance 1: Render skips the JPEG, so only transform rounding can differ.
    ExpectRgb(image.get(), kProbes[q][0], kProbes[q][1], want, 1, "quadrant " + std::to_string(q));
    const std::array<int, 3> naive = test_support::CmykToSrgb8(simple, ink);
    // Set once any channel of any quadrant differs by more than 10 levels from the simple
    // profile's result, showing the fallback is not that profile.
    for (int k = 0; k < 3; ++k) differs_from_formula |= std::abs(naive[k] - want[k]) > 10;
  }
  // Press inks are duller than the formula's pure primaries.
  EXPECT_TRUE(differs_from_formula);
  // Cyan at 100 % is a press cyan, not (0, 255, 255).
  const std::vector<double> cyan_blue = test_support::ProbePixel(image.get(), 8, 24);
  // kProbes[2] at (8, 24) holds full cyan with full magenta; its blue channel has to stay under
  // 200.
  EXPECT_LT(cyan_blue[2], 200);
}

TEST_F(DocumentColourTest, ManagementOffConvertsCmykByFormulaAndWritesNoProfile) {
  // Value 2 is the setting under which the test expects conversion by formula and no profile in
  // the output.
  settings_.ColourManagement = 2;
  PsdSpec spec = Spec(PsdMode::kCmyk, 8);
  spec.icc_profile = test_support::SimpleCmykProfile();
  FileJob file;
  // No cyan, full magenta and yellow: red by formula.
  Bitmap saved = Convert(Write("off.psd", spec,
                               {StoredInk({0, 1, 1, 0}, 8), StoredInk({0, 1, 1, 0}, 8),
                                StoredInk({0, 1, 1, 0}, 8), StoredInk({0, 1, 1, 0}, 8)}),
                         file);
  ASSERT_TRUE(saved);
  // All quadrants hold the same ink, so the centre (16, 16), where quadrants meet, is still flat.
  ExpectRgb(saved.get(), 16, 16, {255, 0, 0}, kJpegTolerance, "formula red");
  EXPECT_TRUE(ProfileOf(saved.get()).empty());
}

// Stored 8-bit RGB per quadrant, in kProbes order.
const std::array<std::vector<double>, 4> kRgbQuadrants = {
    std::vector<double>{200, 30, 40}, {20, 180, 60}, {10, 0, 178}, {128, 128, 128}};

TEST_F(DocumentColourTest, RgbKeepsPixelsAndProfileByDefault) {
  const std::vector<uint8_t> adobe = test_support::AdobeRgbProfile();
  PsdSpec spec = Spec(PsdMode::kRgb, 8);
  spec.icc_profile = adobe;
  FileJob file;
  Bitmap saved = Convert(Write("adobe.psd", spec, kRgbQuadrants), file);
  ASSERT_TRUE(saved);
  // With default settings the embedded Adobe RGB bytes reach the JPEG unchanged and the pixels are
  // compared as stored.
  EXPECT_EQ(ProfileOf(saved.get()), adobe);
  for (int q = 0; q < 4; ++q) {
    const std::vector<double>& v = kRgbQuadrants[q];
    ExpectRgb(saved.get(), kProbes[q][0], kProbes[q][1],
              {static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2])},
              kJpegTolerance, "quadrant " + std::to_string(q));
  }
}

TEST_F(DocumentColourTest, SrgbConvertsOtherProfilesAndCarriesSrgb) {
  // Value 1 is the setting under which documents with another profile are converted to sRGB.
  settings_.ColourManagement = 1;
  const std::vector<uint8_t> adobe = test_support::AdobeRgbProfile();
  PsdSpec spec = Spec(PsdMode::kRgb, 8);
  spec.icc_profile = adobe;
  FileJob file;
  Bitmap saved = Convert(Write("adobe.psd", spec, kRgbQuadrants), file);
  ASSERT_TRUE(saved);
  EXPECT_EQ(ProfileOf(saved.get()), SrgbProfileBytes());
  for (int q = 0; q < 4; ++q) {
    const std::vector<double>& v = kRgbQuadrants[q];
    const std::array<int, 3> want = test_support::RgbToSrgb8(
        adobe,
        {static_cast<uint8_t>(v[0]), static_cast<uint8_t>(v[1]), static_cast<uint8_t>(v[2])});
    // Expected colours come from the same Adobe RGB profile through the helper; tolerance 3 covers
    // JPEG and transform rounding.
    ExpectRgb(saved.get(), kProbes[q][0], kProbes[q][1], want, 3, "quadrant " + std::to_string(q));
  }
  // A document already in sRGB keeps its pixels.
  spec.icc_profile = SrgbProfileBytes();
  Bitmap kept = Render(Write("srgb.psd", spec, kRgbQuadrants), file);
  ASSERT_TRUE(kept);
  ExpectRgb(kept.get(), 8, 24, {10, 0, 178}, 0, "sRGB document");
}

TEST_F(DocumentColourTest, ManagementOffWritesNoProfile) {
  settings_.ColourManagement = 2;
  PsdSpec spec = Spec(PsdMode::kRgb, 8);
  spec.icc_profile = test_support::AdobeRgbProfile();
  FileJob file;
  Bitmap saved = Convert(Write("adobe.psd", spec, kRgbQuadrants), file);
  ASSERT_TRUE(saved);
  EXPECT_TRUE(ProfileOf(saved.get()).empty());
}

TEST_F(DocumentColourTest, LabIsConvertedFromD50) {
  // L 50, a 0, b 0 is mid grey; L 54.29, a 80.81, b 69.89 is sRGB red under D50.
  const PsdSpec spec = Spec(PsdMode::kLab, 8);
  FileJob file;
  Bitmap image = Render(Write("lab.psd", spec,
                              {std::vector<double>{127.5, 128, 128},
                               {255, 128, 128},
                               {0, 128, 128},
                               {std::round(54.29 * 2.55), 128 + 81, 128 + 70}}),
                        file);
  ASSERT_TRUE(image) << file.failure;
  // Mid grey at L 50 lands at 119 in sRGB.
  ExpectRgb(image.get(), 8, 8, {119, 119, 119}, 2, "L 50");
  ExpectRgb(image.get(), 24, 8, {255, 255, 255}, 1, "L 100");
  ExpectRgb(image.get(), 8, 24, {0, 0, 0}, 1, "L 0");
  // Tolerance 6, since a and b were rounded to 81 and 70 from 80.81 and 69.89.
  ExpectRgb(image.get(), 24, 24, {255, 0, 0}, 6, "red");
}

// One 8-bit picture saved at 8, 16 and 32 bits: 16-bit values are the 8-bit
// ones times 257; 32-bit values are linear light.
double Linear(double level) {
  // sRGB decoding of an 8-bit level: 10 is below the 0.04045 knee, giving 10 / 255 / 12.92 ≈
  // 0.0030, while 128 gives ((0.502 + 0.055) / 1.055)^2.4 ≈ 0.216.
  const double v = level / 255;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

TEST_F(DocumentColourTest, DeepDocumentsLookLikeTheirEightBitPicture) {
  const std::array<std::vector<double>, 4> picture = {
      std::vector<double>{10, 0, 178}, {64, 96, 127}, {250, 128, 3}, {128, 128, 128}};
  for (const PsdMode mode : {PsdMode::kRgb, PsdMode::kGreyscale}) {
    for (const uint16_t depth : {16, 32}) {
      const std::string what =
          std::string(mode == PsdMode::kRgb ? "RGB " : "grey ") + std::to_string(depth) + "-bit";
      std::array<std::vector<double>, 4> stored;
      for (int q = 0; q < 4; ++q)
        for (double v : picture[q]) stored[q].push_back(depth == 16 ? v * 257 : Linear(v));
      FileJob file;
      Bitmap image = Render(Write("deep.psd", Spec(mode, depth), stored), file);
      ASSERT_TRUE(image) << what << ": " << file.failure;
      for (int q = 0; q < 4; ++q) {
        const std::vector<double> got =
            test_support::ProbePixel(image.get(), kProbes[q][0], kProbes[q][1]);
        ASSERT_GE(got.size(), 1u) << what;
        // Greyscale documents have one channel, checked against the first value of each picture
        // entry.
        const size_t channels = mode == PsdMode::kRgb ? 3 : 1;
        for (size_t k = 0; k < channels; ++k)
          EXPECT_NEAR(got[k], picture[q][k], 1) << what << " quadrant " << q << " channel " << k;
      }
    }
  }
}

TEST_F(DocumentColourTest, FloatDocumentsGoThroughTheirLinearProfile) {
  PsdSpec spec = Spec(PsdMode::kRgb, 32);
  spec.icc_profile = test_support::LinearRgbProfile();
  // The checks below expect this block to leave the pixels as they are.
  spec.colour_mode_data.assign(74, 0x11);  // toning settings, as Photoshop writes them
  FileJob file;
  // Quadrant 2 holds light outside 0 to 1 in red and blue.
  Bitmap image = Render(Write("hdr.psd", spec,
                              {std::vector<double>{Linear(10), 0, Linear(178)},
                               {Linear(64), Linear(96), Linear(127)},
                               {1.5, 0.5, -0.25},
                               {Linear(128), Linear(128), Linear(128)}}),
                        file);
  ASSERT_TRUE(image) << file.failure;
  // Through a linear profile, the linear values of 8-bit levels come back as those levels.
  ExpectRgb(image.get(), 8, 8, {10, 0, 178}, 1, "blue");
  ExpectRgb(image.get(), 24, 8, {64, 96, 127}, 1, "ramp");
  ExpectRgb(image.get(), 24, 24, {128, 128, 128}, 1, "grey");
  // Out of range is clamped.
  const std::vector<double> hot = test_support::ProbePixel(image.get(), 8, 24);
  // Red 1.5 is clamped to 255 and blue −0.25 to 0; green is not checked.
  EXPECT_NEAR(hot[0], 255, 1);
  EXPECT_NEAR(hot[2], 0, 1);
}

TEST_F(DocumentColourTest, FlatSixteenBitHalfGreyStaysHalfGrey) {
  FileJob file;
  const std::vector<double> half = {32768};
  Bitmap image =
      Render(Write("half.psd", Spec(PsdMode::kGreyscale, 16), {half, half, half, half}), file);
  ASSERT_TRUE(image) << file.failure;
  // 32768 / 257 ≈ 127.5, a halfway value, which has to come out as exactly 128.
  EXPECT_EQ(test_support::ProbePixel(image.get(), 16, 16)[0], 128);
}

// The tone-mapped reading is the one earlier versions gave: FreeImage's own
// decode, grey scaled over its range, colour through Drago's operator.
TEST_F(DocumentColourTest, ToneMapReadingIsUnchangedByteForByte) {
  // Value 1 selects the tone-mapped reading.
  settings_.DeepImages = 1;
  const std::array<std::vector<double>, 4> stored = {
      std::vector<double>{16448, 2000, 40000}, {60000, 30000, 100}, {500, 500, 500}, {65535, 0, 0}};
  for (const PsdMode mode : {PsdMode::kRgb, PsdMode::kGreyscale}) {
    const std::string path = Write("tone.psd", Spec(mode, 16), stored);
    FileJob file;
    Bitmap image = Render(path, file);
    ASSERT_TRUE(image) << file.failure;

    // The reference is FreeImage's own PSD decode with default flags.
    Bitmap old(FreeImage_Load(FIF_PSD, path.c_str(), 0));
    ASSERT_TRUE(old);
    // RGB goes through Drago with gamma 1 and exposure 0; grey is converted with linear scaling,
    // so its minimum to maximum spans 0 to 255.
    FIBITMAP* eight = mode == PsdMode::kRgb ? FreeImage_TmoDrago03(old.get(), 1.0, 0.0)
                                            : FreeImage_ConvertToStandardType(old.get(), TRUE);
    Bitmap want(FreeImage_ConvertTo24Bits(eight));
    // ConvertTo24Bits returns a new bitmap, so the intermediate is released here and want owns
    // only the 24-bit copy.
    FreeImage_Unload(eight);
    ASSERT_TRUE(want);
    // Checked first because the row comparison reads kSide × 3 bytes of each scanline.
    ASSERT_EQ(image.Bpp(), 24u);
    // Rows are compared over pixel bytes only, so scanline padding does not count.
    for (unsigned y = 0; y < kSide; ++y)
      ASSERT_EQ(0, std::memcmp(FreeImage_GetScanLine(image.get(), y),
                               FreeImage_GetScanLine(want.get(), y), kSide * 3))
          << "row " << y << (mode == PsdMode::kRgb ? " RGB" : " grey");
  }
}

TEST_F(DocumentColourTest, IndexedColoursComeFromTheColourTableAlone) {
  PsdSpec spec = Spec(PsdMode::kIndexed, 8);
  spec.indexed_colour_count = false;  // many writers leave the count out
  // 768 bytes laid out as all 256 reds, then greens, then blues; unused entries stay black.
  spec.palette.assign(768, 0);
  const std::array<int, 3> colours[4] = {{255, 0, 0}, {0, 128, 0}, {0, 0, 255}, {250, 200, 5}};
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 3; ++k) spec.palette[k * 256 + 5 + i] = static_cast<uint8_t>(colours[i][k]);
  FileJob file;
  // Quadrant pixels hold indices 5 to 8, so entries 0 to 4 play no part.
  Bitmap saved = Convert(Write("indexed.psd", spec, {std::vector<double>{5}, {6}, {7}, {8}}), file);
  ASSERT_TRUE(saved);
  for (int q = 0; q < 4; ++q)
    ExpectRgb(saved.get(), kProbes[q][0], kProbes[q][1], colours[q], kJpegTolerance,
              "quadrant " + std::to_string(q));
}

TEST_F(DocumentColourTest, ResolutionReachesTheJpeg) {
  PsdSpec spec = Spec(PsdMode::kRgb, 8);
  spec.dpi = 300;
  settings_.DoFrame = 1;  // a step that builds a new bitmap on the way
  // Solid borders of 2 pixels on the left and top.
  settings_.SolidLeft = settings_.SolidTop = 2;
  FileJob file;
  Bitmap saved = Convert(Write("print.psd", spec, kRgbQuadrants), file);
  ASSERT_TRUE(saved);
  // Dots per metre times 0.0254 gives dots per inch: 300 dpi is about 11811 per metre, and
  // tolerance 0.5 absorbs the rounding to whole dots per metre.
  EXPECT_NEAR(FreeImage_GetDotsPerMeterX(saved.get()) * 0.0254, 300, 0.5);
  EXPECT_NEAR(FreeImage_GetDotsPerMeterY(saved.get()) * 0.0254, 300, 0.5);
}

}  // namespace
}  // namespace pictavo
