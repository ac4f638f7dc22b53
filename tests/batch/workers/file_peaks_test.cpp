#include "batch/workers/file_peaks.h"

#include <gtest/gtest.h>

#include "pipeline/peak_memory.h"
#include "support/huge_documents.h"
#include "support/picture_fixtures.h"
#include "support/psd_writer.h"
#include "support/scratch_folder.h"

namespace pictavo {
namespace {

using testing::ScratchFolder;

std::string Text(const std::vector<uint8_t>& bytes) {
  return {bytes.begin(), bytes.end()};
}

// The scheduler holds each file at its whole peak, not at its decoded size;
// a file that is refused from its header, or cannot be read, needs nothing.
TEST(FilePeaksTest, EachFileCountsItsPeakAndRefusedFilesNothing) {
  ScratchFolder folder;
  const auto header = [](uint32_t side) {
    return test_support::PsdHeaderOnly(side, side, PsdColourMode::kRgb, 8, 3);
  };
  InputList inputs;
  inputs.Add(folder.Write("small.psd", Text(header(2000))), "");
  inputs.Add(folder.Write("beyond.psd", Text(header(20000))), "");
  inputs.Add(folder.Write("text.psd", "not a document"), "");
  Settings settings;
  settings.DoImageRotation = 1;
  settings.TransformImageRotation = 45;

  PsdHeader small{1, 3, 2000, 2000, 8, 3};
  const uint64_t turned = EstimatePeakBytes(small, settings, {});
  EXPECT_GT(turned, 5 * EstimateDecodedBytes(small));
  EXPECT_EQ(EstimateFilePeaks(inputs, settings), (std::vector<uint64_t>{turned, 0, 0}));

  // The picture watermark every worker holds counts with each file, turned
  // as the run turns it.
  settings.DoWatermark = 2;
  settings.WatermarkImage =
      folder.Write("mark.png", Text(test_support::EncodedPicture(FIF_PNG, 300, 200, 32)));
  settings.WatermarkImageRotation = 90;
  const uint64_t marked = EstimatePeakBytes(small, settings, {200, 300});
  EXPECT_GT(marked, turned);
  EXPECT_EQ(EstimateFilePeaks(inputs, settings), (std::vector<uint64_t>{marked, 0, 0}));
}

}  // namespace
}  // namespace pictavo
