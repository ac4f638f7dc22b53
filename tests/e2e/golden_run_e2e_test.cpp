// One fixed batch with many options in debug mode, held against a record
// made when it was known to be right: the whole transcript, and a digest of
// every output's decoded pixels. Any change in what the command line prints
// or writes shows here. PICTAVO_UPDATE_GOLDEN=1 writes the record anew
// (review the difference before committing it).

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_fixtures.h"
#include "support/icc_fixtures.h"
#include "support/psd_writer.h"
#include "support/run_pictavo.h"

namespace pictavo {
namespace {

namespace fs = std::filesystem;
using test_support::PsdLayerSpec;
using test_support::PsdMode;
using test_support::PsdSpec;

// The record lives in the source tree, not in the scratch folder, so an update run rewrites the
// file that later runs compare against.
const std::string kRecord = std::string(PICTAVO_SOURCE_DIR) + "/tests/e2e/golden/debug_run.txt";

// Writes six .psd files below in/, one of them in sub/ and one really a JPEG, plus a notes.txt.
// The same set is written every time, so the transcript and digests can be compared.
void WriteDocuments(const ScratchDir& scratch) {
  const std::string in = scratch.MakeFolder("in");
  scratch.MakeFolder("in/sub");
  ASSERT_TRUE(testing::WriteQuadrantPsd(in + "quadrants.psd", 40, 24));
  ASSERT_TRUE(testing::WriteQuadrantPsd(in + "sub/nested.psd", 20, 30));

  PsdSpec grey;
  grey.width = 30;
  grey.height = 20;
  grey.mode = PsdMode::kGreyscale;
  grey.depth = 16;
  ASSERT_TRUE(test_support::WritePsdFile(in + "grey16.psd", grey,
                                         test_support::GreyRampPixels(grey)));

  PsdSpec cmyk;
  cmyk.width = cmyk.height = 24;
  cmyk.mode = PsdMode::kCmyk;
  cmyk.icc_profile = test_support::SimpleCmykProfile();
  ASSERT_TRUE(test_support::WritePsdFile(
      in + "print.psd", cmyk,
      test_support::QuadrantPixels(cmyk, {0, 255, 255, 255}, {255, 0, 255, 255},
                                   {255, 255, 0, 255}, {200, 200, 200, 100})));

  PsdSpec layered;
  layered.width = layered.height = 32;
  // The merged pixels are solid white. One 16 x 16 layer from 8 to 24 at opacity 128 lies over
  // them, and `real_merged_data` is off.
  layered.real_merged_data = false;
  PsdLayerSpec square;
  square.top = square.left = 8;
  square.bottom = square.right = 24;
  square.opacity = 128;
  // At every pixel of the layer, channels 0 and 3 are 255 and all others are 0.
  square.pixels = [](uint32_t, uint32_t, uint32_t c) { return c == 0 || c == 3 ? 255.0 : 0.0; };
  layered.layers = {square};
  ASSERT_TRUE(test_support::WritePsdFile(in + "layered.psd", layered,
                                         test_support::SolidPixels({255, 255, 255})));

  // A JPEG saved under a .psd name and a text file put inputs into the batch that are not valid
  // documents.
  ASSERT_TRUE(testing::WriteJpeg(in + "not-a-document.psd"));
  scratch.WriteFile("in/notes.txt", "not collected");
}

// FNV-1a over the decoded pixels, rows top first.
std::string Digest(const std::string& path) {
  // Outputs are decoded with `JPEG_ACCURATE`, so the digest follows decoded pixels, not the
  // encoder's bytes. A file that does not load records "unreadable" instead of failing.
  FIBITMAP* dib = FreeImage_Load(FIF_JPEG, path.c_str(), JPEG_ACCURATE);
  if (!dib) return "unreadable";
  uint64_t hash = 1469598103934665603ull;
  const unsigned width = FreeImage_GetWidth(dib), height = FreeImage_GetHeight(dib);
  // Counts only `width * bpp / 8` bytes per row, so FreeImage's row padding stays out of the hash.
  const unsigned bytes = width * FreeImage_GetBPP(dib) / 8;
  // FreeImage keeps scan lines bottom up, so counting y down from height - 1 hashes the top row
  // first. The `y-- > 0` form ends cleanly at 0 for an unsigned counter.
  for (unsigned y = height; y-- > 0;) {
    const BYTE* row = FreeImage_GetScanLine(dib, y);
    for (unsigned i = 0; i < bytes; ++i) hash = (hash ^ row[i]) * 1099511628211ull;
  }
  std::ostringstream text;
  // Writes width, height and bits per pixel before the hex hash, so a change of size reads apart
  // from a change of pixels.
  text << width << "x" << height << "x" << FreeImage_GetBPP(dib) << " " << std::hex << hash;
  FreeImage_Unload(dib);
  return text.str();
}

std::string Record(const ScratchDir& scratch, const RunResult& run) {
  std::ostringstream record;
  record << "# transcript\n";
  // Each line is copied so that every occurrence of the scratch path can be replaced with
  // "<scratch>/". This keeps the record free of the temporary folder's location.
  for (std::string line : run.Lines()) {
    for (size_t at; (at = line.find(scratch.path())) != std::string::npos;)
      line.replace(at, scratch.path().size(), "<scratch>/");
    record << line << "\n";
  }
  record << "# outputs\n";
  std::vector<std::string> outputs;
  for (const auto& entry : fs::recursive_directory_iterator(scratch.Path("out")))
    if (entry.is_regular_file()) outputs.push_back(entry.path().string());
  // Directory iteration order is unspecified, so the paths are sorted to keep the record stable.
  std::sort(outputs.begin(), outputs.end());
  for (const std::string& path : outputs)
    record << path.substr(scratch.Path("out/").size()) << " " << Digest(path) << "\n";
  return record.str();
}

TEST(GoldenRunEndToEnd, ADebugRunWithManyOptionsPrintsAndWritesWhatItDidBefore) {
  ScratchDir scratch;
  WriteDocuments(scratch);
  const std::string out = scratch.MakeFolder("out");
  const RunResult run = RunPictavo(
      scratch, {"-d", "-i", scratch.Path("in/"), "-o", out, "--jobs=2", "--rotation=90",
                "--width=50", "--width-unit=percent", "--height=50", "--height-unit=percent",
                "--flip-horizontal", "--brightness=10", "--contrast=-5", "--fr-solid-top=2",
                "--fr-solid-top-color=FF8000", "--wm-text=%filename% %n%", "--wm-font=Arial",
                "--wm-font-size=6", "--filename-mask=%filename[u]%_%n%.%ext%",
                "--jpg-quality=90", "--colour-management=srgb"});
  // A failing run stops here, before any record is written or compared.
  ASSERT_EQ(run.exit_code, 0);
  const std::string record = Record(scratch, run);

  // Only a value starting with '1' rewrites the record. The test is then skipped rather than
  // passed, so an update run never reports a comparison.
  if (const char* update = std::getenv("PICTAVO_UPDATE_GOLDEN"); update && *update == '1') {
    std::ofstream(kRecord, std::ios::binary) << record;
    GTEST_SKIP() << "wrote " << kRecord;
  }
  // Binary mode on both write and read keeps line endings untranslated.
  std::ifstream file(kRecord, std::ios::binary);
  ASSERT_TRUE(file) << "no record at " << kRecord;
  const std::string expected((std::istreambuf_iterator<char>(file)),
                             std::istreambuf_iterator<char>());
  // The whole record is compared as one string, so any added, missing or changed line fails.
  EXPECT_EQ(record, expected);
}

}  // namespace
}  // namespace pictavo
