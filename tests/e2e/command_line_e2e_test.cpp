// The command-line face as a user meets it: the real executable, its output
// and its exit code.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include "support/run_pictavo.h"
#include "support/terminal_session.h"

namespace pictavo {
namespace {

// Without a display, window mode, -U and -T say why no window opens; a build
// without the window face says that instead.
constexpr const char* kWindowLine =
    PICTAVO_GUI_BUILT
        ? "Cannot open a window: no display. Run pictavo -h for the command line."
        : "Cannot open a window: this build has no window face. Run pictavo -h for the command "
          "line.";
// This is printed when an option that needs a value, such as -i, has none.
constexpr const char* kParameterError = "Error: Incorrect number of parameters";

// Lines shown as " " hold a single space, and each must match exactly.
const std::vector<std::string> kHelp = {
    " ",
    "Usage: pictavo -i <filename> [options]",
    " ",
    "  pictavo -i example.psd",
    "  pictavo -i /tmp/example.psd",
    "  pictavo -i /tmp/example.psd -o /tmp/converted",
    "  pictavo -i /tmp/filelist.txt",
    "  pictavo -i /tmp/ -o /tmp/converted --jpg-quality=95",
    "  pictavo -i /tmp/ -o /tmp/converted -c jpg --jpg-quality=95",
    " ",
    "Options:",
    " ",
    "  -h, -?, --help            Display this help and exit",
    "  -i FILE, --input=FILE     Set input file/list/folder",
    "  -o PATH, --output=PATH    Set output folder",
    "  -c STR, --conversion=STR  Set output extension, STR = (jpg | bmp | ...)",
    " ",
    "Advanced options:",
    " ",
    "  --width=NUM               Set output image width",
    "  --height=NUM              Set output image height",
    "  --filename-mask=STR       Define output filename format",
    "  --flip-horizontal         Flip output image horizontally",
    "  --flip-vertical           Flip output image vertically",
    "  --brightness=NUM          Set output image brightness, NUM = -100..100",
    "  --contrast=NUM            Set output image contrast, NUM = -100..100",
    "  --gamma=NUM               Set output image gamma, NUM = 0.01..9.99",
    "  --invert                  Invert output image",
    "  --greyscale               Greyscale output image",
    "  --profile=FILE            Set configuration file with required settings",
    "    ...                     Refer documentation for all available options",
    " ",
    "Other options:",
    " ",
    "  -q, --quiet               Don't print status messages to stdout",
    "  -d, --debug               Print debug information to stdout",
    "  -p, --pause               Pause at exit",
    "  -v, --version             Display version information and exit",
};

TEST(CommandLineEndToEnd, VersionPrintsThreePointOne) {
  ScratchDir scratch;
  RunResult run = RunPictavo(scratch, {"-v"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, "3.1\n");  // no title escape when the output is not a terminal
  EXPECT_EQ(run.err, "");
}

TEST(CommandLineEndToEnd, HelpPrintsTheThirtyEightLinesExactly) {
  ScratchDir scratch;
  RunResult run = RunPictavo(scratch, {"-h"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.Lines(), kHelp);
  // The last line of the help is followed by a newline.
  EXPECT_EQ(run.out.back(), '\n');
}

TEST(CommandLineEndToEnd, AMissingInputValueIsReportedEvenWhenQuiet) {
  ScratchDir scratch;
  // -q does not hide the parameter error, and the exit code is still 0.
  for (std::vector<std::string> args : {std::vector<std::string>{"-i"}, {"-q", "-i"}}) {
    RunResult run = RunPictavo(scratch, args);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.Lines(), std::vector<std::string>{kParameterError});
  }
}

TEST(CommandLineEndToEnd, WithoutAnInputTheWindowModeIsAnnounced) {
  ScratchDir scratch;
  for (std::vector<std::string> args :
       {std::vector<std::string>{}, {"--jpg-quality=80"}, {"-o", "/tmp/"}, {"-U"}, {"-T", "x"}}) {
    RunOptions no_display;
    // With both display variables empty, no window can open. Any run without -i, including -U and
    // -T, then prints the single window line.
    no_display.env = {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}};
    RunResult run = RunPictavo(scratch, args, no_display);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.Lines(), std::vector<std::string>{kWindowLine});
  }
}

TEST(CommandLineEndToEnd, EveryOutcomeExitsWithZero) {
  ScratchDir scratch;
  // Each case reaches a different ending: version, help, a missing value, an empty value, a
  // missing profile, a missing input, a missing folder, a wrong conversion type and a stray
  // argument.
  const std::vector<std::vector<std::string>> cases = {
      {"-v"},
      {"-h"},
      {"-i"},
      {"--width="},
      {"--profile=missing.ini", "-i", "a.psd"},
      {"-i", "missing.psd"},
      {"-q", "-i", "missing/"},
      {"-i", "a.psd", "-o", "missing/", "-c", "png"},
      {"stray"},
  };
  for (const auto& args : cases) {
    RunResult run = RunPictavo(scratch, args);
    EXPECT_EQ(run.exit_code, 0) << args[0];
  }
}

TEST(CommandLineEndToEnd, AClosedOutputPipeDoesNotKillTheProcess) {
  ScratchDir scratch;
  RunOptions closed;
  // With standard output closed, every write fails. Checking for exit code 0 catches a process
  // that a signal ended on writing.
  closed.stdout_closed = true;
  for (std::vector<std::string> args :
       {std::vector<std::string>{"-h"}, {"-i"}, {"-i", "missing.psd"}}) {
    EXPECT_EQ(RunPictavo(scratch, args, closed).exit_code, 0) << args.back();
  }
}

TEST(CommandLineEndToEnd, AnErrorAfterPauseDoesNotWaitWhenInputIsNotATerminal) {
  ScratchDir scratch;
  // Standard input holds a byte: a wait that read it anyway would still end,
  // so the check is that nothing is read and no prompt appears.
  RunOptions options;
  options.stdin_text = "k";
  // -p comes before the failing -i, so pause is already in effect when the error is printed.
  RunResult run = RunPictavo(scratch, {"-p", "-i"}, options);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.Lines(), std::vector<std::string>{kParameterError});
}

TEST(CommandLineEndToEnd, ASecondInstanceEndsSilentlyWhileTheLockIsHeld) {
  ScratchDir scratch;
  // Hold the lock as a running instance would.
  const std::string lock_path = scratch.RuntimeDir() + "pictavo-3.1.lock";
  int fd = open(lock_path.c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  // LOCK_NB makes the test fail at once instead of blocking if the lock is already taken.
  ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  for (std::vector<std::string> args :
       {std::vector<std::string>{"-v"}, {"-i"}, {"-h"}, {}, {"-i", "a.psd"}}) {
    RunResult run = RunPictavo(scratch, args);
    EXPECT_EQ(run.exit_code, 0);
    // While the lock is held, a second instance prints nothing, not even the version or a
    // parameter error.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
  }
  // Closing the descriptor releases the flock, after which -v prints normally again.
  close(fd);
  EXPECT_EQ(RunPictavo(scratch, {"-v"}).out, "3.1\n");
}

TEST(CommandLineOnATerminal, AnErrorAfterPauseWaitsForOneKeyWithoutEchoAndRestoresTheTerminal) {
  ScratchDir scratch;
  // The session runs the program on a pseudo-terminal, so the terminal-only behaviours (title, key
  // wait) take effect.
  TerminalSession session(scratch, {"-p", "-i"});
  ASSERT_TRUE(session.started());
  ASSERT_TRUE(session.ReadUntil(kParameterError));
  // A true result means the program is blocked reading one key, not that it has ended.
  ASSERT_TRUE(session.WaitForKeyWait()) << "ended without waiting: " << session.output();
  EXPECT_FALSE(session.HasEnded());
  session.Type("x");
  session.ReadToEnd();
  EXPECT_EQ(session.Wait(), 0);
  // After the key is read, canonical mode and echo are restored.
  EXPECT_TRUE(session.InCanonicalEchoMode());
  // The title is set on a terminal; the key is not echoed and no prompt shows.
  EXPECT_NE(session.output().find("\x1b]0;Pictavo 3.1\a"), std::string::npos);
  EXPECT_EQ(session.output().find('x'), std::string::npos) << session.output();
  EXPECT_EQ(session.output().find("Press any key"), std::string::npos);
}

TEST(CommandLineOnATerminal, AnErrorBeforePauseEndsWithoutWaiting) {
  ScratchDir scratch;
  // Here -i fails before -p is reached, so no pause is in effect and the program ends without
  // waiting.
  TerminalSession session(scratch, {"-i", "-p"});
  ASSERT_TRUE(session.started());
  ASSERT_TRUE(session.ReadUntil(kParameterError));
  EXPECT_FALSE(session.WaitForKeyWait()) << "waited for a key";
  EXPECT_EQ(session.Wait(), 0);
}

TEST(CommandLineOnATerminal, APausedRunAsksForAKeyAtTheEnd) {
  ScratchDir scratch;
  TerminalSession session(scratch, {"-p", "-i", "missing.psd"});
  ASSERT_TRUE(session.started());
  // A run that gets past argument parsing and pauses shows this prompt. The parameter-error path
  // waits silently instead.
  ASSERT_TRUE(session.ReadUntil("Press any key to exit."));
  ASSERT_TRUE(session.WaitForKeyWait());
  session.Type(" ");
  session.ReadToEnd();
  EXPECT_EQ(session.Wait(), 0);
}

}  // namespace
}  // namespace pictavo
