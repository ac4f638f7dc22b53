// The band-by-band conversion against the whole-image pipeline: every
// fixture document the writer can make, across modes, depths, compressions,
// odd sizes, profiles and resolutions, and every setting the band path
// takes on, converted both ways; the JPEG files must be the same bytes and
// the file's values (depths, size, note, output name) the same. Documents
// and settings the band path leaves alone must leave no file behind.

#include "pipeline/streaming/band_conversion.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "pipeline/convert_image.h"
#include "pipeline/icc_profiles.h"
#include "pipeline/peak_memory.h"
#include "pipeline/save.h"
#include "pipeline/streaming/band_eligibility.h"
#include "support/huge_documents.h"
#include "support/icc_fixtures.h"
#include "support/psd_writer.h"
#include "support/scratch_folder.h"

namespace pictavo {
namespace {

using test_support::PsdCompression;
using test_support::PsdMode;
using test_support::PsdSpec;
using testing::ScratchFolder;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

size_t EntriesIn(const std::string& folder) {
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                           std::filesystem::directory_iterator()));
}

// Samples that differ in every channel, row and column, with the low byte
// of deep samples busy too, so that a misplaced row, channel or byte shows.
test_support::PsdPixelFn Busy(uint16_t depth) {
  return [depth](uint32_t x, uint32_t y, uint32_t c) -> double {
    const uint32_t v = (x * 7 + y * 13 + c * 71 + (x * y) % 29) % 256;
    return depth == 16 ? v * 257 - (x + y + c) % 200 : v;
  };
}

RunState JpgRun(const std::string& folder, int flags) {
  RunState run;
  run.OutputFolder = folder;
  run.OutputExtension = "jpg";
  run.OutputFif = FIF_JPEG;
  run.SaveFlags = flags;
  run.AutoBpp = 1;
  return run;
}

struct DocumentCase {
  std::string name;
  PsdSpec spec;
  bool streams = true;  // the band path takes it under default settings
};

PsdSpec Spec(uint32_t w, uint32_t h, PsdMode mode, uint16_t depth, PsdCompression compression,
             bool alpha = false) {
  PsdSpec spec;
  spec.width = w;
  spec.height = h;
  spec.mode = mode;
  spec.depth = depth;
  spec.compression = compression;
  spec.alpha = alpha;
  return spec;
}

std::vector<DocumentCase> Documents() {
  std::vector<DocumentCase> cases;
  const PsdCompression kRaw = PsdCompression::kRaw, kRle = PsdCompression::kRle;
  // Sizes: one pixel, odd sides, sides not multiples of 8 or 16, and more
  // rows than one band holds.
  const std::pair<uint32_t, uint32_t> sizes[] = {{1, 1}, {17, 9}, {33, 65}, {5, 700}};
  for (auto [w, h] : sizes) {
    for (PsdCompression c : {kRaw, kRle}) {
      const std::string tag =
          std::to_string(w) + "x" + std::to_string(h) + (c == kRle ? "-rle" : "-raw");
      cases.push_back({"rgb8-" + tag, Spec(w, h, PsdMode::kRgb, 8, c)});
      cases.push_back({"grey8-" + tag, Spec(w, h, PsdMode::kGreyscale, 8, c)});
      cases.push_back({"rgb16-" + tag, Spec(w, h, PsdMode::kRgb, 16, c)});
      cases.push_back({"grey16-" + tag, Spec(w, h, PsdMode::kGreyscale, 16, c)});
    }
  }
  cases.push_back({"rgba8", Spec(40, 30, PsdMode::kRgb, 8, kRle, true)});
  cases.push_back({"rgba16", Spec(40, 30, PsdMode::kRgb, 16, kRaw, true)});
  cases.push_back({"grey-alpha8", Spec(40, 30, PsdMode::kGreyscale, 8, kRle, true)});
  cases.push_back({"grey-alpha16", Spec(40, 30, PsdMode::kGreyscale, 16, kRle, true)});

  DocumentCase v2{"rgb8-large-format", Spec(41, 23, PsdMode::kRgb, 8, kRle)};
  v2.spec.version = 2;
  cases.push_back(v2);
  DocumentCase bare{"rgb8-no-resources", Spec(20, 20, PsdMode::kRgb, 8, kRle)};
  bare.spec.with_resources = false;
  cases.push_back(bare);
  for (double dpi : {300.0, 96.5, 1.0}) {
    DocumentCase dense{"rgb8-dpi-" + std::to_string(dpi), Spec(20, 20, PsdMode::kRgb, 8, kRle)};
    dense.spec.dpi = dpi;
    cases.push_back(dense);
  }
  for (auto thumbnail : {test_support::PsdThumbnail::kJpeg, test_support::PsdThumbnail::kRaw}) {
    DocumentCase thumb{"rgb8-thumbnail", Spec(30, 20, PsdMode::kRgb, 8, kRle)};
    thumb.name += thumbnail == test_support::PsdThumbnail::kJpeg ? "-jpeg" : "-raw";
    thumb.spec.thumbnail = thumbnail;
    cases.push_back(thumb);
  }
  DocumentCase layered{"rgb8-with-layer", Spec(24, 16, PsdMode::kRgb, 8, kRle)};
  layered.spec.with_layer = true;
  cases.push_back(layered);
  DocumentCase merged{"rgb8-real-merged-data", Spec(24, 16, PsdMode::kRgb, 8, kRle)};
  merged.spec.real_merged_data = true;
  cases.push_back(merged);

  // Profiles: sRGB (kept as sRGB), grey sRGB on grey, an sRGB profile on a
  // grey document, and profiles whose pixels are converted (which the band
  // path leaves to the whole-image one under `srgb`).
  DocumentCase srgb{"rgb8-srgb-profile", Spec(24, 16, PsdMode::kRgb, 8, kRle)};
  srgb.spec.icc_profile = SrgbProfileBytes();
  cases.push_back(srgb);
  DocumentCase grey_srgb{"grey8-grey-profile", Spec(24, 16, PsdMode::kGreyscale, 8, kRle)};
  grey_srgb.spec.icc_profile = GreySrgbProfileBytes();
  cases.push_back(grey_srgb);
  DocumentCase grey_rgb{"grey8-rgb-profile", Spec(24, 16, PsdMode::kGreyscale, 8, kRle)};
  grey_rgb.spec.icc_profile = SrgbProfileBytes();
  cases.push_back(grey_rgb);
  DocumentCase adobe{"rgb8-adobe-profile", Spec(24, 16, PsdMode::kRgb, 8, kRle)};
  adobe.spec.icc_profile = test_support::AdobeRgbProfile();
  cases.push_back(adobe);
  DocumentCase adobe16{"rgb16-adobe-profile", Spec(24, 16, PsdMode::kRgb, 16, kRaw)};
  adobe16.spec.icc_profile = test_support::AdobeRgbProfile();
  cases.push_back(adobe16);
  // A profile larger than one marker holds, so it is split.
  DocumentCase big{"rgb8-large-profile", Spec(24, 16, PsdMode::kRgb, 8, kRle)};
  big.spec.icc_profile = SrgbProfileBytes();
  big.spec.icc_profile.resize(140000, 0x5A);
  cases.push_back(big);

  // What the band path never takes.
  cases.push_back({"cmyk8", Spec(24, 16, PsdMode::kCmyk, 8, kRle), false});
  cases.push_back({"lab8", Spec(24, 16, PsdMode::kLab, 8, kRle), false});
  cases.push_back({"indexed8", Spec(24, 16, PsdMode::kIndexed, 8, kRle), false});
  cases.push_back({"bitmap1", Spec(24, 16, PsdMode::kBitmap, 1, kRle), false});
  cases.push_back({"grey32", Spec(24, 16, PsdMode::kGreyscale, 32, kRaw), false});
  cases.push_back({"duotone8", Spec(24, 16, PsdMode::kDuotone, 8, kRle), false});
  DocumentCase placeholder{"rgb8-placeholder-merged", Spec(24, 16, PsdMode::kRgb, 8, kRle), false};
  placeholder.spec.real_merged_data = false;
  placeholder.spec.with_layer = true;
  cases.push_back(placeholder);
  return cases;
}

struct SettingsCase {
  std::string name;
  std::function<void(Settings&, RunState&)> apply;
  bool streams = true;  // the band path takes documents it can read under these
};

std::vector<SettingsCase> SettingsCases() {
  auto flags = [](int value) {
    return [value](Settings&, RunState& run) { run.SaveFlags = value; };
  };
  return {
      {"default", [](Settings&, RunState&) {}},
      {"quality-50-420", flags(50 | JPEG_SUBSAMPLING_420)},
      {"quality-80-422", flags(80 | JPEG_SUBSAMPLING_422)},
      {"quality-100-411", flags(100 | JPEG_SUBSAMPLING_411)},
      {"no-subsampling-flag", flags(90)},
      {"quality-0", flags(0)},
      {"progressive", flags(95 | JPEG_SUBSAMPLING_444 | JPEG_PROGRESSIVE)},
      {"optimized", flags(95 | JPEG_SUBSAMPLING_420 | JPEG_OPTIMIZE)},
      {"baseline", flags(95 | JPEG_SUBSAMPLING_444 | JPEG_BASELINE)},
      {"output-8-bits", [](Settings&, RunState& run) { run.AutoBpp = 0, run.OutputBpp = 8; }},
      {"output-24-bits", [](Settings&, RunState& run) { run.AutoBpp = 0, run.OutputBpp = 24; }},
      {"colour-adjusted",
       [](Settings& s, RunState&) {
         s.DoImageColorCorrection = 1;
         s.ImageBrightness = 20;
         s.ImageContrast = -15;
         s.ImageGamma = 1.4f;
       }},
      {"inverted",
       [](Settings& s, RunState&) {
         s.DoImageColorCorrection = 1;
         s.ImageInvert = 1;
       }},
      {"greyscale", [](Settings& s, RunState&) { s.DoImageGreyscale = 1; }},
      {"threshold",
       [](Settings& s, RunState&) {
         s.DoImageThreshold = 1;
         s.ImageThreshold = 100;
       }},
      {"management-off", [](Settings& s, RunState&) { s.ColourManagement = 2; }},
      {"management-srgb", [](Settings& s, RunState&) { s.ColourManagement = 1; }},
      {"deep-tone-mapped", [](Settings& s, RunState&) { s.DeepImages = 1; }},
      {"rotated",
       [](Settings& s, RunState&) {
         s.DoImageRotation = 1;
         s.TransformImageRotation = 90;
       },
       false},
      {"flipped", [](Settings& s, RunState&) { s.DoImageFlipVertical = 1; }, false},
      {"dithered", [](Settings& s, RunState&) { s.DoImageDither = 1; }, false},
  };
}

class BandConversionTest : public ::testing::Test {
 protected:
  // Converts `path` both ways and compares; returns whether the band path
  // wrote the file.
  bool ConvertBothWays(const std::string& path, const Settings& settings, RunState run,
                       const std::string& what) {
    const std::string stem = std::filesystem::path(path).stem().string();
    run.OutputFolder = band_.path();
    FileJob band_file;
    band_file.inputPath = path;
    const BandConversion taken = ConvertBandByBand(settings, run, band_file);
    EXPECT_NE(taken, BandConversion::kFailed) << what << ": " << band_file.failure;

    run.OutputFolder = whole_.path();
    FileJob whole_file;
    whole_file.inputPath = path;
    const Bitmap image = RenderImage(settings, run, decor_, whole_file);
    const bool saved =
        !whole_file.outputPath.empty() &&
        SaveImage(image, run.OutputFif, run.SaveFlags, whole_file.outputPath, whole_file.failure);
    if (taken != BandConversion::kWritten) {
      EXPECT_EQ(EntriesIn(band_.path()), 0u) << what;
      return false;
    }
    EXPECT_TRUE(saved) << what << ": " << whole_file.failure;
    const std::string band_bytes = ReadAll(band_.path() + stem + ".jpg");
    const std::string whole_bytes = ReadAll(whole_.path() + stem + ".jpg");
    EXPECT_FALSE(band_bytes.empty()) << what;
    EXPECT_TRUE(band_bytes == whole_bytes)
        << what << ": " << band_bytes.size() << " bytes against " << whole_bytes.size();
    EXPECT_EQ(band_file.loadedBpp, whole_file.loadedBpp) << what;
    EXPECT_EQ(band_file.outputBpp, whole_file.outputBpp) << what;
    EXPECT_EQ(band_file.resultWidth, whole_file.resultWidth) << what;
    EXPECT_EQ(band_file.resultHeight, whole_file.resultHeight) << what;
    EXPECT_EQ(band_file.note, whole_file.note) << what;
    EXPECT_EQ(band_file.outputPath, band_.path() + stem + ".jpg") << what;
    EXPECT_EQ(EntriesIn(band_.path()), 1u) << what;  // no temporary file left
    std::filesystem::remove(band_.path() + stem + ".jpg");
    std::filesystem::remove(whole_.path() + stem + ".jpg");
    return true;
  }

  ScratchFolder in_, band_, whole_;
  DecorResources decor_;
};

TEST_F(BandConversionTest, WritesTheSameBytesAsTheWholeImagePipeline) {
  const std::vector<SettingsCase> settings_cases = SettingsCases();
  int streamed = 0;
  for (const DocumentCase& doc : Documents()) {
    const std::string path = in_.path() + doc.name + ".psd";
    ASSERT_TRUE(test_support::WritePsdFile(path, doc.spec, Busy(doc.spec.depth))) << doc.name;
    for (const SettingsCase& sc : settings_cases) {
      Settings settings;
      RunState run = JpgRun("", 95 | JPEG_SUBSAMPLING_444);
      sc.apply(settings, run);
      const std::string what = doc.name + " / " + sc.name;
      const bool wrote = ConvertBothWays(path, settings, run, what);
      streamed += wrote;
      if (!doc.streams || !sc.streams) {
        EXPECT_FALSE(wrote) << what;
      }
      // The common cases must not silently go the slow way.
      if (doc.streams &&
          (sc.name == "default" || sc.name == "progressive" || sc.name == "quality-50-420" ||
           sc.name == "output-8-bits" || sc.name == "management-off")) {
        EXPECT_TRUE(wrote) << what;
      }
    }
  }
  EXPECT_GT(streamed, 300);
}

// The committed sample documents, under every setting of the table: the
// RGB and grey ones go the band way, and every one matches.
TEST_F(BandConversionTest, TheSampleDocumentsComeOutTheSameEitherWay) {
  int seen = 0, streamed = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(PICTAVO_SOURCE_DIR) + "/samples")) {
    if (entry.path().extension() != ".psd") continue;
    ++seen;
    for (const SettingsCase& sc : SettingsCases()) {
      Settings settings;
      RunState run = JpgRun("", 95 | JPEG_SUBSAMPLING_444);
      sc.apply(settings, run);
      streamed += ConvertBothWays(entry.path().string(), settings, run,
                                  entry.path().filename().string() + " / " + sc.name);
    }
  }
  EXPECT_GE(seen, 5);
  EXPECT_GT(streamed, 0);
}

// An RLE packet of 128 does nothing; a row that decodes long is refused by
// the validator before the band path plans anything, and the whole-image
// loader says why. Nothing is left behind either way.
TEST_F(BandConversionTest, ReadsNoOpPacketsAndLeavesDamagedRowsToTheWholeImageLoader) {
  PsdSpec spec = Spec(16, 8, PsdMode::kRgb, 8, PsdCompression::kRle);
  test_support::PsdLayout layout;
  const std::vector<uint8_t> good = test_support::WritePsd(spec, Busy(8), &layout);
  // The first row gets a leading 128 and its count grows by one.
  std::vector<uint8_t> noop = good;
  noop.insert(noop.begin() + static_cast<long>(layout.first_row), 128);
  noop[layout.row_counts + 1] += 1;
  const std::string noop_path = in_.path() + "noop-packet.psd";
  ASSERT_TRUE(test_support::WriteFile(noop_path, noop));
  EXPECT_TRUE(ConvertBothWays(noop_path, Settings(), JpgRun("", 95 | JPEG_SUBSAMPLING_444),
                              "no-op packet"));

  std::vector<uint8_t> long_row = good;
  long_row[layout.first_row] = 127;  // a literal run longer than the row
  const std::string long_path = in_.path() + "long-row.psd";
  ASSERT_TRUE(test_support::WriteFile(long_path, long_row));
  Settings settings;
  RunState run = JpgRun(band_.path(), 95 | JPEG_SUBSAMPLING_444);
  FileJob file;
  file.inputPath = long_path;
  EXPECT_EQ(ConvertBandByBand(settings, run, file), BandConversion::kNotTaken);
  EXPECT_EQ(file.outputPath, "");
  EXPECT_EQ(EntriesIn(band_.path()), 0u);
}

TEST_F(BandConversionTest, RefusesFromTheBandPathsOwnPeak) {
  Settings settings;
  settings.MaxMemory = 1;
  const std::string path = in_.path() + "wide.psd";
  ASSERT_TRUE(test_support::WriteFile(
      path, test_support::UniformRlePsd(20000, 40, PsdColourMode::kRgb, 8, 3)));
  RunState run = JpgRun(band_.path(), 95 | JPEG_SUBSAMPLING_444);
  FileJob file;
  file.inputPath = path;
  EXPECT_EQ(ConvertBandByBand(settings, run, file), BandConversion::kFailed);
  EXPECT_TRUE(file.failure.starts_with("converting the document needs ")) << file.failure;
  EXPECT_EQ(EntriesIn(band_.path()), 0u);
}

// What the budget counts: the band path holds a few bands, so documents far
// larger than the budget convert; the whole-image figure stays for those
// that go the other way.
TEST(BandPeak, DocumentsLargerThanTheBudgetFitOnTheBandPath) {
  Settings settings;
  const PsdHeader huge{1, 3, 30000, 30000, 8, 3};
  EXPECT_TRUE(StreamsBandByBand(huge, settings, "jpg"));
  EXPECT_LT(EstimatePeakBytes(huge, settings, {}), 64ull << 20);
  EXPECT_GT(EstimateWholeImagePeakBytes(huge, settings, {}), 2600ull << 20);
  const PsdHeader square{1, 3, 16000, 16000, 8, 3};
  EXPECT_LT(EstimatePeakBytes(square, settings, {}), 128ull << 20);
  // Progressive coding keeps every block: the estimate says so.
  Settings progressive;
  progressive.JPGSaveAs = 3;
  EXPECT_GT(EstimatePeakBytes(square, progressive, {}), 16000ull * 16000 * 3);
  Settings turned;
  turned.DoImageRotation = 1;
  turned.TransformImageRotation = 30;
  EXPECT_FALSE(StreamsBandByBand(square, turned, "jpg"));
  EXPECT_FALSE(StreamsBandByBand(square, settings, "png"));
}

}  // namespace
}  // namespace pictavo
