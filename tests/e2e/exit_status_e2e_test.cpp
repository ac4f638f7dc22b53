// The exit code of the command line: always 0 by default; with --exit-status
// 1 when a file failed or nothing was converted and 2 on a parameter error.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/batch_fixtures.h"
#include "support/run_pictavo.h"

namespace pictavo {
namespace {

using testing::WriteQuadrantPsd;

class ExitStatusEndToEnd : public ::testing::Test {
 protected:
  ExitStatusEndToEnd() {
    out = scratch.MakeFolder("out");
    for (const char* folder : {"clean", "mixed", "empty"}) scratch.MakeFolder(folder);
    WriteQuadrantPsd(scratch.Path("clean/a.psd"));
    WriteQuadrantPsd(scratch.Path("clean/b.psd"));
    WriteQuadrantPsd(scratch.Path("mixed/a.psd"));
    scratch.WriteFile("mixed/broken.psd", "8BPS but nothing a decoder could read");
  }

  // Takes `args` by value so that `--exit-status` can be appended last without changing the
  // caller's vector. Only the exit code is returned, and the printed lines are dropped.
  int Exit(std::vector<std::string> args, bool with_option) {
    if (with_option) args.push_back("--exit-status");
    return RunPictavo(scratch, args).exit_code;
  }

  ScratchDir scratch;
  std::string out;
};

TEST_F(ExitStatusEndToEnd, ACleanBatchEndsWithZeroEitherWay) {
  for (bool with_option : {false, true}) {
    EXPECT_EQ(Exit({"-q", "-i", scratch.Path("clean/"), "-o", out}, with_option), 0) << with_option;
  }
}

TEST_F(ExitStatusEndToEnd, ABrokenFileEndsWithOneOnlyWhenAsked) {
  const std::vector<std::string> args = {"-q", "-i", scratch.Path("mixed/"), "-o", out};
  EXPECT_EQ(Exit(args, false), 0);
  // This run leaves out -q so that the summary line is printed and can be checked. With the broken
  // file, one of the two documents converts.
  RunResult run = RunPictavo(scratch, {"-i", scratch.Path("mixed/"), "-o", out, "--exit-status"});
  EXPECT_EQ(run.exit_code, 1);
  // The option changes the code, not the lines.
  EXPECT_NE(run.out.find("Files converted: 1 of 2"), std::string::npos) << run.out;
}

TEST_F(ExitStatusEndToEnd, NothingConvertedEndsWithOne) {
  EXPECT_EQ(Exit({"-q", "-i", scratch.Path("empty/"), "-o", out}, false), 0);
  EXPECT_EQ(Exit({"-q", "-i", scratch.Path("empty/"), "-o", out}, true), 1);
  // The only input is a file holding just the signature, so nothing converts, as with the empty
  // folder, and the option turns that into 1.
  scratch.WriteFile("only-broken/x.psd", "8BPS");
  EXPECT_EQ(Exit({"-q", "-i", scratch.Path("only-broken/"), "-o", out}, true), 1);
}

TEST_F(ExitStatusEndToEnd, ParameterErrorsEndWithTwoOnlyWhenAsked) {
  // The dispatcher's own error, the run's checks, and a value refused by the
  // option table.
  const std::vector<std::vector<std::string>> cases = {
      {"-i", scratch.Path("clean/"), "-o"},
      {"-i", scratch.Path("clean/"), "-o", scratch.Path("missing/")},
      {"-i", scratch.Path("nowhere.psd")},
      {"-i", scratch.Path("clean/"), "-o", out, "--jpg-quality=500"},
      {"-i", scratch.Path("clean/"), "--jobs=99999999999"},
  };
  // Each case runs twice, without and with the option. `args.back()` labels the failing case in
  // the message.
  for (const auto& args : cases) {
    EXPECT_EQ(Exit(args, false), 0) << args.back();
    EXPECT_EQ(Exit(args, true), 2) << args.back();
  }
}

TEST_F(ExitStatusEndToEnd, TheOptionCountsBeforeTheErrorAndFromAProfile) {
  // Here `--exit-status` comes before the dangling -o, and it is still honoured with 2. The
  // profile case sets the option through an upper-case key in an ini file, not on the command
  // line, and the broken file gives 1.
  EXPECT_EQ(Exit({"--exit-status", "-i", scratch.Path("clean/"), "-o"}, false), 2);
  const std::string profile = scratch.WriteFile("p.ini", "[CLI]\n--EXIT-STATUS = 1\n");
  EXPECT_EQ(Exit({"-q", "-i", scratch.Path("mixed/"), "-o", out, "--profile=" + profile}, false),
            1);
}

TEST_F(ExitStatusEndToEnd, InformationalSwitchesStayZero) {
  // Version and help end with 0 even when the option asks for error codes.
  EXPECT_EQ(Exit({"-v"}, true), 0);
  EXPECT_EQ(Exit({"-h"}, true), 0);
}

}  // namespace
}  // namespace pictavo
