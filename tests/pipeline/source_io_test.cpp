#include "pipeline/source_io.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/batch_fixtures.h"
#include "image/bitmap.h"
#include "support/pixel_probe.h"
#include "support/run_pictavo.h"

namespace pictavo {
namespace {

// The quadrant colours of WriteQuadrantPsd, exactly: nothing is lossy here.
void ExpectQuadrants(FIBITMAP* dib) {
  const struct {
    unsigned x, y;
    std::vector<double> rgb;
  } probes[] = {
      {4, 4, {255, 0, 0}}, {12, 4, {0, 255, 0}}, {4, 12, {0, 0, 255}}, {12, 12, {255, 255, 255}}};
  for (const auto& p : probes) {
    std::vector<double> pixel = test_support::ProbePixel(dib, p.x, p.y);
    pixel.resize(3);
    EXPECT_EQ(pixel, p.rgb) << "at " << p.x << "," << p.y;
  }
}

TEST(LoadFromSourceTest, DecodesTheOpenedFileAfterItsPathBecameAFifo) {
  ScratchDir scratch;
  const std::string path = scratch.Path("a.psd");
  ASSERT_TRUE(testing::WriteQuadrantPsd(path));
  const PsdFile file(path);
  ASSERT_TRUE(file.ok()) << file.error();
  // Opened by its path again, as FreeImage_Load would, the FIFO would wait
  // for a writer that never comes.
  ASSERT_EQ(unlink(path.c_str()), 0);
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);

  Bitmap image(LoadFromSource(FIF_PSD, file.source(), 0));
  ASSERT_TRUE(image);
  EXPECT_EQ(image.Width(), 16u);
  EXPECT_EQ(image.Height(), 16u);
  ExpectQuadrants(image.get());
}

}  // namespace
}  // namespace pictavo
