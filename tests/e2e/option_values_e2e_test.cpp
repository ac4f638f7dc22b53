// Option values that do not fit: numbers beyond 32 bits end the run with
// the error line of that option, and settings too large for the old worker
// hand-over still reach the workers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/batch_fixtures.h"
#include "support/run_pictavo.h"

namespace pictavo {
namespace {

using testing::ExpectQuadrantJpeg;
using testing::WriteQuadrantPsd;

TEST(OptionValuesEndToEnd, NumbersBeyondThirtyTwoBitsNameTheirOption) {
  ScratchDir scratch;
  ASSERT_TRUE(WriteQuadrantPsd(scratch.Path("a.psd")));
  const std::string out = scratch.MakeFolder("out");
  const std::string profile =
      scratch.WriteFile("big.ini", "[CLI]\n--JPG-QUALITY = 80\n--MAX-MEMORY = 5000000000\n");
  struct Case {
    std::string option;
    std::string error;
  };
  const Case cases[] = {
      // Once wrapped to 95, once read as 1, once as -1.
      {"--jpg-quality=4294967391", "Error: Invalid jpg-quality value"},
      {"--rotation=1e309", "Error: Invalid rotation value"},
      {"--Rotation=-2147483649", "Error: Invalid rotation value"},
      {"--jobs=$1FFFFFFFF", "Error: Invalid jobs value"},
      {"--wm-font-size=%111111111111111111111111111111111", "Error: Invalid wm-font-size value"},
      {"--profile=" + profile, "Error: Invalid max-memory value"},
  };
  for (const Case& c : cases) {
    const RunResult run = RunPictavo(scratch, {"-i", scratch.Path("a.psd"), "-o", out, c.option});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.Lines(), std::vector<std::string>{c.error}) << c.option;
  }
  EXPECT_TRUE(scratch.ReadFile("out/a.jpg").empty());
}

TEST(OptionValuesEndToEnd, ValuesAtThirtyTwoBitsAreStillRead) {
  ScratchDir scratch;
  ASSERT_TRUE(WriteQuadrantPsd(scratch.Path("a.psd")));
  const std::string out = scratch.MakeFolder("out");
  // 2147483647 is the largest integer; a decimal tail and an exponent that
  // stays in range keep their documented reading (reading stops there).
  for (const std::string option :
       {"--rotation=2147483647", "--rotation=-2147483648", "--rotation=$FFFFFFFF",
        "--jpg-quality=80.9", "--jpg-quality=8e1"}) {
    const RunResult run =
        RunPictavo(scratch, {"-q", "-i", scratch.Path("a.psd"), "-o", out, option});
    EXPECT_EQ(run.Lines(), std::vector<std::string>{}) << option;
  }
}

TEST(OptionValuesEndToEnd, AWidthNoDocumentCanHaveIsNamedBeforeTheMissingHeight) {
  ScratchDir scratch;
  ASSERT_TRUE(WriteQuadrantPsd(scratch.Path("a.psd")));
  const RunResult run = RunPictavo(scratch, {"-q", "-i", scratch.Path("a.psd"), "-o",
                                             scratch.MakeFolder("out"), "--width=99999999"});
  EXPECT_EQ(run.Lines(), std::vector<std::string>{"Error: Invalid width value"});
}

// A profile may hold texts of megabytes; settings that large once made every
// worker refuse the run's settings, failing file by file.
TEST(OptionValuesEndToEnd, SettingsLargerThanAMegabyteReachTheWorkers) {
  ScratchDir scratch;
  scratch.MakeFolder("in");
  ASSERT_TRUE(WriteQuadrantPsd(scratch.Path("in/a.psd")));
  ASSERT_TRUE(WriteQuadrantPsd(scratch.Path("in/b.psd")));
  const std::string out = scratch.MakeFolder("out");
  // A frame colour is read only when a frame is drawn: this one never is.
  const std::string profile = scratch.WriteFile(
      "large.ini", "[CLI]\n--FR-SOLID-LEFT-COLOR = " + std::string(1'100'000, 'F') + "\n");
  const RunResult run = RunPictavo(
      scratch, {"-i", scratch.Path("in/"), "-o", out, "--jobs=2", "--profile=" + profile});
  ASSERT_FALSE(run.Lines().empty());
  EXPECT_EQ(run.Lines().back(), "Files converted: 2 of 2") << run.out;
  ExpectQuadrantJpeg(out + "a.jpg");
  ExpectQuadrantJpeg(out + "b.jpg");
}

}  // namespace
}  // namespace pictavo
