// The command line and the conversion workers never load the toolkit: the
// window module is opened only for a window.

#include <gtest/gtest.h>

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

  const std::string sample = std::string(PICTAVO_SOURCE_DIR) + "/samples/rgb-8bit-layered.psd";
  const std::string out = scratch.MakeFolder("out");
  for (const char* jobs : {"--jobs=1", "--jobs=2"}) {
    const RunResult run = RunPictavo(scratch, {"-i", sample, "-o", out, jobs}, Traced());
    EXPECT_NE(run.out.find("Files converted: 1 of 1"), std::string::npos) << run.out;
    EXPECT_FALSE(LoadsToolkit(run)) << jobs;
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
