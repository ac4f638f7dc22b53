// Documents far larger than the memory budget, through the real executable:
// a conversion that no step needs whole decodes and encodes a band of rows
// at a time, so a 16000 x 16000 document converts with --max-memory=128,
// in worker processes and in process alike, under an address-space limit.

#include <sys/resource.h>

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "image/bitmap.h"
#include "platform/sanitizer.h"
#include "support/bitmap_probe.h"
#include "support/huge_documents.h"
#include "support/run_pictavo.h"

namespace pictavo {
namespace {

namespace fs = std::filesystem;

// As `prlimit --as=1610612736` would, for this process and its runs.
class AddressSpaceLimit {
 public:
  AddressSpaceLimit() {
    getrlimit(RLIMIT_AS, &old_);
    rlimit limit = old_;
    limit.rlim_cur = std::min<rlim_t>(1610612736, old_.rlim_max);
    setrlimit(RLIMIT_AS, &limit);
  }
  ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &old_); }

 private:
  rlimit old_{};
};

struct Mode {
  const char* name;
  std::vector<std::pair<std::string, std::string>> env;
};
const Mode kModes[] = {{"worker processes", {}},
                       {"in process", {{"PICTAVO_CONVERT_IN_PROCESS", "1"}}}};

TEST(BandConversionEndToEnd, ADocumentOfSixteenThousandPixelsSquareConvertsIn128Megabytes) {
  if (kAddressSanitized) GTEST_SKIP() << "an address-space limit leaves no room for the sanitizer";
  ScratchDir scratch;
  // Every sample 0: black, a few megabytes of RLE for 768 MB of pixels.
  const std::vector<uint8_t> document =
      test_support::UniformRlePsd(16000, 16000, PsdColourMode::kRgb, 8, 3);
  scratch.WriteFile("in/huge.psd", std::string(document.begin(), document.end()));
  const AddressSpaceLimit limit;
  for (const Mode& mode : kModes) {
    const std::string out = scratch.MakeFolder(mode.env.empty() ? "out-workers" : "out-in-process");
    RunOptions options;
    options.env = mode.env;
    const RunResult result = RunPictavo(
        scratch, {"-q", "-i", scratch.Path("in/huge.psd"), "-o", out, "--max-memory=128"}, options);
    EXPECT_EQ(result.exit_code, 0) << mode.name << "\n" << result.out << result.err;
    const std::string jpeg = out + "huge.jpg";
    ASSERT_TRUE(fs::exists(jpeg)) << mode.name << "\n" << result.out;
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1)
        << mode.name;  // no temporary file left
    // Decoded at an eighth of its size: 2000 x 2000, all black.
    const Bitmap small(FreeImage_Load(FIF_JPEG, jpeg.c_str(), 2000 << 16));
    ASSERT_TRUE(small) << mode.name;
    EXPECT_EQ(small.Width(), 2000u) << mode.name;
    EXPECT_EQ(small.Height(), 2000u) << mode.name;
    for (int at : {0, 999, 1999}) {
      EXPECT_TRUE(test::Near(test::PixelAt(small.get(), at, at), test::Pixel{0, 0, 0}, 2))
          << mode.name << " at " << at;
    }
  }
}

}  // namespace
}  // namespace pictavo
