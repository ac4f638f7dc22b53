// The command line and the conversion workers never load the toolkit: the
// window module is opened only for a window. Nor do they load the drawing
// libraries (Cairo, Pango, fontconfig): the drawing module is opened only
// by a process that draws a frame or a watermark.

#include <gtest/gtest.h>

#include <filesystem>

#include "support/run_pictavo.h"

namespace pictavo {
namespace {

// LD_DEBUG=libs makes the dynamic loader name every library it loads, in
// this process and in the workers it starts, on standard error.
bool LoadsToolkit(const RunResult& run) {
  for (const char* library : {"libwx_", "libgtk-3", "pictavo-gui.so"}) {
    if (run.err.find(library) != std::string::npos) return true;
  }
  return false;
}

bool LoadsDrawing(const RunResult& run) {
  for (const char* library : {"libcairo", "libpango", "libfontconfig", "pictavo-decor.so"}) {
    if (run.err.find(library) != std::string::npos) return true;
  }
  return false;
}

RunOptions Traced() {
  RunOptions options;
  options.env = {{"LD_DEBUG", "libs"}};
  return options;
}

TEST(ModuleLoading, VersionAndConversionsLoadNoToolkit) {
  ScratchDir scratch;
  const RunResult version = RunPictavo(scratch, {"-v"}, Traced());
  ASSERT_NE(version.err.find("libc.so"), std::string::npos) << "LD_DEBUG gave no trace";
  EXPECT_FALSE(LoadsToolkit(version));
  EXPECT_FALSE(LoadsDrawing(version));

  // One file is converted by the driver, two by workers.
  const std::string samples = std::string(PICTAVO_SOURCE_DIR) + "/samples/";
  const std::string in = scratch.MakeFolder("in");
  for (const char* name : {"rgb-8bit-layered.psd", "cmyk-8bit-quadrants.psd"}) {
    std::filesystem::copy_file(samples + name, in + name);
  }
  const std::string out = scratch.MakeFolder("out");
  for (const std::string& input : {in + "rgb-8bit-layered.psd", in}) {
    for (const char* jobs : {"--jobs=1", "--jobs=2"}) {
      const RunResult run = RunPictavo(scratch, {"-i", input, "-o", out, jobs}, Traced());
      EXPECT_NE(run.out.find(input == in ? "Files converted: 2 of 2" : "Files converted: 1 of 1"),
                std::string::npos)
          << run.out;
      EXPECT_FALSE(LoadsToolkit(run)) << input << " " << jobs;
      EXPECT_FALSE(LoadsDrawing(run)) << input << " " << jobs;
    }
  }
}

// A frame brings in the drawing module, in the driver of a single file and
// in the workers of several; the toolkit stays out.
TEST(ModuleLoading, AFrameLoadsTheDrawingModuleAndNoToolkit) {
  ScratchDir scratch;
  const std::string samples = std::string(PICTAVO_SOURCE_DIR) + "/samples/";
  const std::string in = scratch.MakeFolder("in");
  for (const char* name : {"rgb-8bit-layered.psd", "cmyk-8bit-quadrants.psd"}) {
    std::filesystem::copy_file(samples + name, in + name);
  }
  const std::string out = scratch.MakeFolder("out");
  for (const std::string& input : {in + "rgb-8bit-layered.psd", in}) {
    const RunResult run =
        RunPictavo(scratch, {"-i", input, "-o", out, "--fr-solid-top=4"}, Traced());
    EXPECT_NE(run.out.find(input == in ? "Files converted: 2 of 2" : "Files converted: 1 of 1"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.err.find("pictavo-decor.so"), std::string::npos) << input;
    EXPECT_NE(run.err.find("libcairo"), std::string::npos) << input;
    EXPECT_FALSE(LoadsToolkit(run)) << input;
  }
}

TEST(ModuleLoading, WindowModeWithoutDisplayLoadsNoToolkit) {
  ScratchDir scratch;
  RunOptions options = Traced();
  options.env.push_back({"DISPLAY", ""});
  options.env.push_back({"WAYLAND_DISPLAY", ""});
  const RunResult run = RunPictavo(scratch, {}, options);
  EXPECT_EQ(run.Lines(), std::vector<std::string>{
                             "Cannot open a window: no display. Run pictavo -h for the command "
                             "line."});
  EXPECT_FALSE(LoadsToolkit(run));
}

}  // namespace
}  // namespace pictavo
