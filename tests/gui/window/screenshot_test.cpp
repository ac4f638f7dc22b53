// pictavo -T on the test display: the executable opens the window module,
// captures its main window and writes the picture and its thumbnail.

#include <gtest/gtest.h>
#include <wx/image.h>

#include "display.h"
#include "gui/screenshot/screenshot_size.h"
#include "support/run_pictavo.h"

namespace pictavo::gui {
namespace {

RunOptions OnTestDisplay() {
  RunOptions options;
  options.env = {{"DISPLAY", DisplayName()}, {"WAYLAND_DISPLAY", ""}};
  return options;
}

TEST(ScreenshotMode, WritesTheCaptureAndIts180PixelThumbnail) {
  if (!DisplayReady()) GTEST_SKIP() << "no display and no Xvfb";
  ScratchDir scratch;
  const std::string folder = scratch.MakeFolder("shots");
  const RunResult run = RunPictavo(scratch, {"-T", folder}, OnTestDisplay());
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, "");

  wxImage full, thumbnail;
  ASSERT_TRUE(full.LoadFile(folder + "vexlo1.jpg", wxBITMAP_TYPE_JPEG));
  ASSERT_TRUE(thumbnail.LoadFile(folder + "vexlo1x.jpg", wxBITMAP_TYPE_JPEG));
  // The outer size: at least the 510 x 330 inner size, menu and toolbar on top.
  EXPECT_GE(full.GetWidth(), 510);
  EXPECT_GT(full.GetHeight(), 330);
  EXPECT_EQ(thumbnail.GetWidth(), 180);
  EXPECT_EQ(thumbnail.GetHeight(), ThumbnailHeight(full.GetWidth(), full.GetHeight()));
}

TEST(ScreenshotMode, AMissingFolderGetsNoFileAndNoMessage) {
  if (!DisplayReady()) GTEST_SKIP() << "no display and no Xvfb";
  ScratchDir scratch;
  const RunResult run = RunPictavo(scratch, {"-T", scratch.Path("missing")}, OnTestDisplay());
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_FALSE(wxFileExists(scratch.Path("missing/vexlo1.jpg")));
}

}  // namespace
}  // namespace pictavo::gui
