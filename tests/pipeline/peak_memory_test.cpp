#include "pipeline/peak_memory.h"
#include "platform/sanitizer.h"

#include <malloc.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "decor/decor_resources.h"
#include "image/bitmap.h"
#include "pipeline/convert_image.h"
#include "support/picture_fixtures.h"
#include "support/psd_writer.h"
#include "support/scratch_folder.h"

namespace pictavo {
namespace {

using test_support::PsdMode;
using test_support::PsdSpec;
using testing::ScratchFolder;

// FreeImage_Rotate itself decides the size a turned image gets; the cost
// must name the same size, or every step after it is estimated wrongly.
TEST(GrowingRotationCostTest, GivesTheSizeFreeImageTurnsTo) {
  const std::pair<int, int> sizes[] = {{37, 23}, {5, 61}, {1, 1}};
  const int angles[] = {1,   30,  44,  45,  46,  89,  90,  91,  134, 135, 136, 180,
                        200, 224, 225, 226, 269, 270, 271, 300, 314, 315, 316, 359};
  for (auto [w, h] : sizes) {
    Bitmap image(FreeImage_Allocate(w, h, 24));
    for (int angle : angles) {
      const RGBQUAD black{};
      Bitmap turned(FreeImage_Rotate(image.get(), angle, &black));
      ASSERT_TRUE(turned);
      const RotationCost cost = GrowingRotationCost(w, h, 24, angle);
      EXPECT_EQ(cost.width, turned.Width()) << w << "x" << h << " by " << angle;
      EXPECT_EQ(cost.height, turned.Height()) << w << "x" << h << " by " << angle;
      EXPECT_GE(cost.beside_bytes, BitmapBytes(cost.width, cost.height, 24));
    }
  }
}

constexpr bool kSanitized = kAddressSanitized;

// Resident memory at its highest since the last reset, in bytes.
uint64_t HighWaterMark() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
  }
  return 0;
}

bool ResetHighWaterMark() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}

struct PeakCase {
  const char* name;
  PsdMode mode;
  uint16_t depth;
  std::function<void(Settings&)> edit;
};

// Converts documents of 2400 x 1600 pixels the way a run does and compares
// the estimate with the resident memory the conversion added at its peak:
// what the estimate leaves out would be allocated beyond the budget. (The
// memory a step allocates but never writes, such as the untouched parts of a
// frame layer, does not show as resident: the estimate may lie above.)
TEST(EstimatePeakBytesTest, CoversWhatAConversionHoldsAtOnce) {
  // Every large block in its own mapping, returned when freed: the heap
  // would otherwise keep freed pixels resident and blur the measure.
  if (kSanitized) GTEST_SKIP() << "the sanitizer's own allocator holds memory of its own";
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  mallopt(M_TRIM_THRESHOLD, 128 * 1024);
  if (!ResetHighWaterMark() || HighWaterMark() == 0) GTEST_SKIP() << "no VmHWM to reset";

  ScratchFolder folder;
  const std::string picture = folder.path() + "mark.png";
  ASSERT_TRUE(
      test_support::WriteFile(picture, test_support::EncodedPicture(FIF_PNG, 1500, 1000, 32)));
  const PeakCase cases[] = {
      {"plain", PsdMode::kRgb, 8, [](Settings&) {}},
      {"rotation-45", PsdMode::kRgb, 8,
       [](Settings& s) {
         s.DoImageRotation = 1;
         s.TransformImageRotation = 45;
       }},
      {"rotation-120", PsdMode::kRgb, 8,
       [](Settings& s) {
         s.DoImageRotation = 1;
         s.TransformImageRotation = 120;
       }},
      {"rotation-30-keeping-the-canvas", PsdMode::kRgb, 8,
       [](Settings& s) {
         s.DoImageRotation = 1;
         s.TransformImageRotation = 30;
         s.ImageRotationType = 1;
       }},
      {"resize-up", PsdMode::kRgb, 8,
       [](Settings& s) {
         s.DoImageResize = 1;
         s.ImageWidth = s.ImageHeight = 160;
         s.ImageWidthUnit = s.ImageHeightUnit = 1;
       }},
      {"grey-threshold-dither", PsdMode::kGreyscale, 8,
       [](Settings& s) {
         s.DoImageGreyscale = 1;
         s.DoImageThreshold = 1;
         s.DoImageDither = 1;
       }},
      {"frame-half-opaque", PsdMode::kRgb, 8,
       [](Settings& s) {
         s.DoFrame = 1;
         s.SolidLeft = s.SolidTop = 900;
         s.SolidOpacity = 128;
       }},
      {"picture-watermark-turned", PsdMode::kRgb, 8,
       [&](Settings& s) {
         s.DoWatermark = 2;
         s.WatermarkImage = picture;
         s.WatermarkImageRotation = 20;
         s.ImageXOffset = s.ImageYOffset = 0;
       }},
      {"rgb-16-bits", PsdMode::kRgb, 16, [](Settings&) {}},
      {"rgb-16-tone-mapped-and-turned", PsdMode::kRgb, 16,
       [](Settings& s) {
         s.DeepImages = 1;
         s.DoImageRotation = 1;
         s.TransformImageRotation = 10;
       }},
      {"cmyk-to-srgb", PsdMode::kCmyk, 8, [](Settings&) {}},
  };
  for (const PeakCase& c : cases) {
    PsdSpec spec;
    spec.width = 2400;
    spec.height = 1600;
    spec.mode = c.mode;
    spec.depth = c.depth;
    const std::string document = folder.path() + c.name + ".psd";
    ASSERT_TRUE(test_support::WritePsdFile(document, spec, [&](uint32_t x, uint32_t y, uint32_t) {
      return static_cast<double>((x * 7 + y * 3) % 200) / 255.0 * test_support::MaxSample(c.depth);
    }));
    Settings settings;
    settings.MaxMemory = 4096;
    c.edit(settings);
    DecorResources decor;
    if (settings.DoWatermark == 2) {
      ASSERT_EQ(LoadWatermarkPicture(settings, decor), "");
    }
    const HeldLayer held =
        decor.picture ? HeldLayer{decor.picture->Width(), decor.picture->Height()} : HeldLayer{};
    // The held picture is resident before the conversion starts.
    const uint64_t estimate = EstimatePeakBytes(*ReadPsdHeaderOfFile(document), settings, held) -
                              BitmapBytes(held.width, held.height, 32);

    RunState run;
    run.OutputFolder = folder.path();
    run.OutputExtension = "jpg";
    run.OutputFif = FIF_JPEG;
    run.SaveFlags = 90;
    run.AutoBpp = 1;
    FileJob file;
    file.inputPath = document;
    ASSERT_TRUE(ResetHighWaterMark());
    const uint64_t resident = HighWaterMark();
    ASSERT_TRUE(ConvertImage(settings, run, decor, file)) << c.name << ": " << file.failure;
    const uint64_t added = HighWaterMark() - resident;
    constexpr uint64_t kSlack = 4 << 20;  // the libraries' own buffers and caches
    EXPECT_LE(added, estimate + kSlack) << c.name << ": the conversion added " << (added >> 20)
                                        << " MB, the estimate is " << (estimate >> 20) << " MB";
  }
}

}  // namespace
}  // namespace pictavo
