// Where a run's outputs may go, through the real executable, converting in
// worker processes and in this process: never over an input of the run or
// anything that is not a regular file, never outside the output folder,
// never over another output of the same run; and the temporary files a
// killed run left behind are cleared.

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "batch/batch_fixtures.h"
#include "support/run_pictavo.h"

namespace pictavo {
namespace {

namespace fs = std::filesystem;
using testing::ExpectQuadrantJpeg;
using testing::WriteQuadrantPsd;

// Every name in a folder tree, relative to it, sorted; links are listed,
// not followed.
std::vector<std::string> TreeNames(const std::string& folder) {
  std::vector<std::string> names;
  std::string base = folder;
  if (base.size() > 1 && base.back() == '/') base.pop_back();
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    names.push_back(entry.path().lexically_relative(fs::path(base)).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The lines that follow "Processing: <input>", up to the next file's.
std::vector<std::string> LinesOfFile(const RunResult& run, const std::string& input) {
  const std::vector<std::string> lines = run.Lines();
  auto it = std::find(lines.begin(), lines.end(), "Processing: " + input);
  std::vector<std::string> found;
  if (it == lines.end()) return found;
  for (++it; it != lines.end() && it->rfind("Processing: ", 0) != 0; ++it) found.push_back(*it);
  return found;
}

bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A process id no process has any more: a child that has ended and been
// waited for.
pid_t DeadProcessId() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

// Converting in worker processes (false) or in the run's own process (true).
class OutputSafety : public ::testing::TestWithParam<bool> {
 protected:
  // A quadrant document of the given width (so that results can be told
  // apart by their size).
  std::string Psd(const std::string& relative, uint32_t width = 16) {
    const std::string path = scratch.Path(relative);
    scratch.MakeFolder(relative.substr(0, relative.rfind('/') + 1));
    EXPECT_TRUE(WriteQuadrantPsd(path, width, 16));
    return path;
  }

  RunResult Run(const std::vector<std::string>& args) {
    RunOptions options;
    options.env = {{"XDG_DATA_HOME", scratch.MakeFolder("data")}};
    if (GetParam()) options.env.emplace_back("PICTAVO_CONVERT_IN_PROCESS", "1");
    RunResult result = RunPictavo(scratch, args, options);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.err, "");
    return result;
  }

  ScratchDir scratch;
};

INSTANTIATE_TEST_SUITE_P(BothWays, OutputSafety, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "InProcess" : "InWorkers";
                         });

TEST_P(OutputSafety, AnOutputNeverReplacesAnInputOfTheRun) {
  const std::string single = Psd("in/single.psd");
  const std::string other = Psd("in/other.psd");
  const std::string single_bytes = scratch.ReadFile("in/single.psd");
  const std::string other_bytes = scratch.ReadFile("in/other.psd");

  // The output would be the input itself.
  RunResult run = Run({"-d", "-i", single, "--filename-mask=%filename%.psd"});
  EXPECT_EQ(
      LinesOfFile(run, single),
      (std::vector<std::string>{"File Format: PSD", "[ERROR] Unable to convert the file!",
                                "Reason: the output would replace an input of this run: " + single,
                                "Conversion stopped"}));

  // The whole input folder, written to under another name for it: the same
  // files, told by device and inode.
  fs::create_directory_symlink(scratch.Path("in"), scratch.Path("alias"));
  run = Run({"-d", "-i", scratch.Path("in/"), "-o", scratch.Path("alias/"),
             "--filename-mask=%filename%.psd"});
  EXPECT_TRUE(HasLine(
      LinesOfFile(run, other),
      "Reason: the output would replace an input of this run: " + scratch.Path("alias/other.psd")));
  EXPECT_EQ(run.Lines().back(), "Conversion stopped");

  EXPECT_TRUE(scratch.ReadFile("in/single.psd") == single_bytes) << "single.psd was replaced";
  EXPECT_TRUE(scratch.ReadFile("in/other.psd") == other_bytes) << "other.psd was replaced";
}

TEST_P(OutputSafety, OnlyARegularFileIsReplaced) {
  const std::string out = scratch.MakeFolder("out");
  const std::string elsewhere = scratch.WriteFile("elsewhere.txt", "keep me");
  Psd("in/folder.psd");
  Psd("in/link.psd");
  Psd("in/pipe.psd");
  Psd("in/plain.psd");
  scratch.MakeFolder("out/folder.jpg");
  fs::create_symlink(elsewhere, out + "link.jpg");
  ASSERT_EQ(mkfifo((out + "pipe.jpg").c_str(), 0600), 0);
  scratch.WriteFile("out/plain.jpg", "an earlier result");

  RunResult run = Run({"-d", "-i", scratch.Path("in/"), "-o", out});

  const struct {
    const char* name;
    const char* kind;
    bool (*still)(const fs::path&);
  } refused[] = {
      {"folder", "a folder", [](const fs::path& p) { return fs::is_directory(p); }},
      {"link", "a symbolic link", [](const fs::path& p) { return fs::is_symlink(p); }},
      {"pipe", "a named pipe", [](const fs::path& p) { return fs::is_fifo(p); }},
  };
  for (const auto& c : refused) {
    const std::string target = out + c.name + ".jpg";
    EXPECT_TRUE(HasLine(LinesOfFile(run, scratch.Path("in/") + c.name + ".psd"),
                        "Reason: the output would replace " + std::string(c.kind) + ": " + target))
        << c.name;
    EXPECT_TRUE(c.still(target)) << c.name;
  }
  EXPECT_EQ(scratch.ReadFile("elsewhere.txt"), "keep me");
  // A regular file that is no input is replaced as ever.
  ExpectQuadrantJpeg(out + "plain.jpg");
  EXPECT_EQ(run.Lines().back(), "Files converted: 1 of 4");
}

TEST_P(OutputSafety, AnOutputNeverLandsOutsideTheOutputFolder) {
  const std::string a = Psd("in/a.psd");
  const std::string out = scratch.MakeFolder("base/deep/out");
  scratch.MakeFolder("outside");
  scratch.MakeFolder("base/deep/out/sub");
  fs::create_directory_symlink(scratch.Path("outside"), out + "away");
  fs::create_directory_symlink(out + "sub", out + "inner");
  const std::string profile =
      scratch.WriteFile("escape.ini", "[CLI]\n--FILENAME-MASK = ../../escaped_%filename%.%ext%\n");

  const struct {
    std::string option;
    std::string path;  // as the reason names it
  } escapes[] = {
      {"--filename-mask=../../escaped_%filename%.%ext%", out + "../../escaped_a.jpg"},
      {"--profile=" + profile, out + "../../escaped_a.jpg"},
      {"--filename-mask=sub/../../escaped_%filename%.%ext%", out + "sub/../../escaped_a.jpg"},
      {"--filename-mask=/escaped_%filename%.%ext%", out + "/escaped_a.jpg"},
      {"--filename-mask=away/%filename%.%ext%", out + "away/a.jpg"},
  };
  for (const auto& c : escapes) {
    RunResult run = Run({"-d", "-i", a, "-o", out, c.option});
    EXPECT_TRUE(HasLine(LinesOfFile(run, a),
                        "Reason: the output would be written outside the output folder: " + c.path))
        << c.option << "\n"
        << run.out;
  }
  EXPECT_EQ(TreeNames(scratch.Path("base")),
            (std::vector<std::string>{"deep", "deep/out", "deep/out/away", "deep/out/inner",
                                      "deep/out/sub"}));
  EXPECT_EQ(TreeNames(scratch.Path("outside")), std::vector<std::string>{});

  // Sub-folders below the output folder are still written to, also through
  // a link that stays inside.
  Run({"-q", "-i", a, "-o", out, "--filename-mask=sub/%filename%.%ext%"});
  ExpectQuadrantJpeg(out + "sub/a.jpg");
  Run({"-q", "-i", a, "-o", out, "--filename-mask=inner/%filename%_2.%ext%"});
  ExpectQuadrantJpeg(out + "sub/a_2.jpg");
}

TEST_P(OutputSafety, OutputsOfOneRunNeverReplaceEachOther) {
  // In list order: pic.PSD, pic.psd, s1/x, s2/x, s3/x, y; each of its own
  // width, so that each result shows which document it came from.
  const std::map<std::string, uint32_t> widths = {{"pic.PSD", 18},  {"pic.psd", 20},
                                                  {"s1/x.psd", 22}, {"s2/x.psd", 24},
                                                  {"s3/x.psd", 26}, {"y.psd", 28}};
  for (const auto& [name, width] : widths) Psd("in/" + name, width);
  const std::string out = scratch.MakeFolder("out");
  // Left by an earlier run: replaced, not skipped.
  scratch.WriteFile("out/x-2.jpg", "an earlier result");

  const std::map<std::string, std::string> saved_as = {
      {"pic.PSD", "pic.jpg"},  {"pic.psd", "pic-2.jpg"}, {"s1/x.psd", "x.jpg"},
      {"s2/x.psd", "x-2.jpg"}, {"s3/x.psd", "x-3.jpg"},  {"y.psd", "y.jpg"}};
  for (int round = 0; round < 2; ++round) {
    RunResult run =
        Run({"-d", "-i", scratch.Path("in/"), "-o", out, "--no-subfolders", "--jobs=3"});
    for (const auto& [input, name] : saved_as) {
      std::vector<std::string> lines = LinesOfFile(run, scratch.Path("in/" + input));
      std::vector<std::string> expected = {"File Format: PSD"};
      const size_t dash = name.find('-');
      if (dash != std::string::npos) {
        expected.push_back("Renamed: " + out + name.substr(0, dash) + ".jpg" +
                           " was already written in this run; saving as " + out + name);
      }
      expected.push_back("[OK] Saving As: " + out + name);
      lines.resize(std::min(lines.size(), expected.size()));
      EXPECT_EQ(lines, expected) << input << " in round " << round;
      ExpectQuadrantJpeg(out + name, widths.at(input), 16);
    }
    EXPECT_EQ(run.Lines().back(), "Files converted: 6 of 6");
    // A second run replaces the first one's results under the same names.
    EXPECT_EQ(TreeNames(out), (std::vector<std::string>{"pic-2.jpg", "pic.jpg", "x-2.jpg",
                                                        "x-3.jpg", "x.jpg", "y.jpg"}));
  }
}

TEST_P(OutputSafety, TemporaryFilesOfDeadRunsAreRemoved) {
  Psd("in/a.psd");
  Psd("in/sub/b.psd");
  const std::string out = scratch.MakeFolder("out");
  scratch.MakeFolder("out/sub");
  const std::string dead = std::to_string(DeadProcessId());
  const std::string live = std::to_string(getpid());  // this test program drives conversions too

  const std::vector<std::string> removed = {".pictavo-" + dead + "-3.part",
                                            "sub/.pictavo-" + dead + "-1.part"};
  const std::vector<std::string> kept = {
      ".pictavo-" + live + "-4.part",       // its run may still be going
      ".pictavo-" + dead + "-3.part.bak",   // not of the exact form
      "pictavo-" + dead + "-3.part",        //
      ".pictavo-" + dead + "-x.part",       //
      ".pictavo--3.part",                   //
      ".pictavo-" + dead + "-5.part/keep",  // a folder of that name
      ".pictavo-" + dead + "-6.part",       // a link of that name
  };
  for (const std::string& name : removed) scratch.WriteFile("out/" + name, "partial result");
  for (size_t i = 0; i + 1 < kept.size(); ++i) scratch.WriteFile("out/" + kept[i], "keep");
  fs::create_symlink(scratch.Path("in/a.psd"), out + kept.back());

  Run({"-q", "-i", scratch.Path("in/"), "-o", out});

  for (const std::string& name : removed) EXPECT_FALSE(fs::exists(out + name)) << name;
  for (const std::string& name : kept) EXPECT_TRUE(fs::exists(out + name)) << name;
  ExpectQuadrantJpeg(out + "a.jpg");
  ExpectQuadrantJpeg(out + "sub/b.jpg");
}

}  // namespace
}  // namespace pictavo
