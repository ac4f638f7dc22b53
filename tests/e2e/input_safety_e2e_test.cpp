// Collecting the inputs through the real executable: a file named several
// ways is converted once, what is passed over is named in debug mode, folder
// trees with links end quickly, and a FIFO put in place of a collected file
// fails at once. Results are checked by decoding the JPEGs.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "batch/batch_fixtures.h"
#include "platform/file_info.h"
#include "support/deep_folders.h"
#include "support/run_pictavo.h"
#include "support/watched_run.h"

namespace pictavo {
namespace {

namespace fs = std::filesystem;
using testing::ExpectQuadrantJpeg;
using testing::WriteQuadrantPsd;

// The run's lines that begin with `prefix`, in order.
std::vector<std::string> LinesStartingWith(const RunResult& result, const std::string& prefix) {
  // `rfind(prefix, 0) == 0` is a starts-with test that only looks at position 0.
  std::vector<std::string> found;
  for (const std::string& line : result.Lines()) {
    if (line.rfind(prefix, 0) == 0) found.push_back(line);
  }
  return found;
}

std::string ImportLine(int found) {
  return "Import complete, new files added: " + std::to_string(found);
}

// Matches whole lines only, so "Files converted: 2 of 2" does not match a longer line that
// contains it.
bool HasLine(const RunResult& result, const std::string& line) {
  const std::vector<std::string> lines = result.Lines();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class InputSafetyEndToEnd : public ::testing::Test {
 protected:
  // Creates the parent folders first, then writes a `side` x `side` quadrant document. EXPECT
  // rather than ASSERT lets the caller go on with the returned absolute path.
  std::string Psd(const std::string& relative, uint32_t side = 16) {
    const std::string path = scratch.Path(relative);
    fs::create_directories(fs::path(path).parent_path());
    EXPECT_TRUE(WriteQuadrantPsd(path, side, side));
    return path;
  }

  // A run with its own runtime, configuration and data folders that is killed
  // (and fails the test) should it hang.
  WatchedRunResult Run(const std::vector<std::string>& args, WatchedRunOptions options = {}) {
    // Every run gets its own XDG data folder in scratch. Every run must also end with 0 and an
    // empty error stream, so each skipped input is checked not to be treated as an error.
    options.run.env.emplace_back("XDG_DATA_HOME", scratch.MakeFolder("data"));
    WatchedRunResult result = RunPictavoWatched(scratch, args, options);
    EXPECT_FALSE(result.hung) << "the run did not end; its output so far:\n" << result.out;
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.err, "");
    return result;
  }

  ScratchDir scratch;
};

// The list names a.psd six ways: relative, with ./, with a doubled slash, through .., through a
// folder link and through a file link. It names b.psd twice, absolute and relative, so only two
// documents are expected.
TEST_F(InputSafetyEndToEnd, OneFileNamedSeveralWaysInAListIsConvertedOnce) {
  Psd("in/a.psd", 16);
  const std::string b = Psd("in/b.psd", 24);
  fs::create_symlink(scratch.Path("in/a.psd"), scratch.Path("alias.psd"));
  fs::create_directory_symlink(scratch.Path("in"), scratch.Path("via"));
  const std::string out = scratch.MakeFolder("out");
  // Relative lines are taken from the current folder, the scratch folder.
  const std::string list = scratch.WriteFile(
      "list.txt", "in/a.psd\n./in/a.psd\n" + scratch.Path("in//a.psd") + "\n" +
                      scratch.Path("in/../in/a.psd") + "\n" + scratch.Path("via/a.psd") + "\n" +
                      scratch.Path("alias.psd") + "\n" + b + "\nin/b.psd\n");

  const WatchedRunResult result = Run({"-d", "-i", list, "-o", out});
  EXPECT_TRUE(HasLine(result, ImportLine(2))) << result.out;
  EXPECT_TRUE(HasLine(result, "Files converted: 2 of 2")) << result.out;
  // Each file keeps the spelling it was first listed by.
  EXPECT_EQ(LinesStartingWith(result, "Processing: "),
            (std::vector<std::string>{"Processing: in/a.psd", "Processing: " + b}));
  ExpectQuadrantJpeg(out + "a.jpg", 16, 16);
  ExpectQuadrantJpeg(out + "b.jpg", 24, 24);
  // Listing the folder proves no extra output such as alias.jpg was written.
  EXPECT_EQ(ListFolder(out), (std::vector<std::string>{"a.jpg", "b.jpg"}));
}

// UTF-32 little endian with its byte-order mark.
std::string Utf32Text(const std::string& ascii) {
  // The mark is built with an explicit length of 4 because it holds NUL bytes that the C-string
  // constructor would stop at. Each ASCII character becomes four bytes, low byte first, so "a\n"
  // gives 4 + 8 = 12 bytes.
  std::string bytes("\xFF\xFE\0\0", 4);
  for (char c : ascii) bytes += std::string{c, '\0', '\0', '\0'};
  return bytes;
}

// One way for the import to pass something over, set up in a folder of its
// own: `make` writes the files below `relative` (inside the scratch folder,
// ending in "/"), sets the Skipped line expected and returns the input to
// run on; `tidy` gives back what the run was kept out of.
struct SkipCase {
  // Label shown through `SCOPED_TRACE` when a case fails.
  const char* what;
  std::function<std::string(const std::string& relative, std::string& skipped)> make;
  int found;  // documents collected all the same
  // Defaults to doing nothing. Cases that lock permissions or build deep folder chains use it to
  // give back what they changed.
  std::function<void(const std::string& dir)> tidy = [](const std::string&) {};
};

class SkippedInputEndToEnd : public InputSafetyEndToEnd {
 protected:
  // Each case works in its own caseN/ folder, so outputs and Skipped lines of different cases do
  // not mix. The case runs twice, with -d and then plainly, into the same output folder.
  void Expect(const SkipCase& c, const std::string& relative, bool honour_permissions) {
    SCOPED_TRACE(c.what);
    const std::string dir = scratch.MakeFolder(relative);
    const std::string out = scratch.MakeFolder(relative + "out");
    std::string skipped;
    const std::string input = c.make(relative, skipped);
    WatchedRunOptions options;
    options.honour_permissions = honour_permissions;

    const WatchedRunResult debug = Run({"-d", "-i", input, "-o", out}, options);
    // Exactly one Skipped line is expected, equal to the one `make` set.
    EXPECT_EQ(LinesStartingWith(debug, "Skipped: "), std::vector<std::string>{skipped})
        << debug.out;
    EXPECT_TRUE(HasLine(debug, ImportLine(c.found))) << debug.out;
    // When something is found, it is the case's a.psd, converted to out/a.jpg. When nothing is
    // found, the no-input message is expected instead.
    if (c.found > 0) {
      EXPECT_TRUE(HasLine(debug, "Files converted: 1 of 1")) << debug.out;
      ExpectQuadrantJpeg(out + "a.jpg");
    } else {
      EXPECT_TRUE(
          HasLine(debug, "No input file(s) found. Please, add valid file(s) and try again!"))
          << debug.out;
    }
    // Without -d nothing is said of it, and the count is the same.
    const WatchedRunResult plain = Run({"-i", input, "-o", out}, options);
    EXPECT_EQ(LinesStartingWith(plain, "Skipped: "), std::vector<std::string>{});
    EXPECT_TRUE(HasLine(plain, ImportLine(c.found))) << plain.out;
    c.tidy(dir);
  }
};

TEST_F(SkippedInputEndToEnd, PathsThatCannotBeUsedAreNamed) {
  const std::string long_name(250, 'n');
  const SkipCase cases[] = {
      {"a list entry that does not exist",
       [&](const std::string& relative, std::string& skipped) {
         const std::string missing = scratch.Path(relative + "missing.psd");
         skipped = "Skipped: " + missing + ": the file does not exist";
         return scratch.WriteFile(relative + "list.txt",
                                  Psd(relative + "a.psd") + "\n" + missing + "\n");
       },
       1},
      {"a list entry of 4096 bytes or more",
       [&](const std::string& relative, std::string& skipped) {
         // The 4100 x's alone pass 4096 bytes. The file does not need to exist, since the length
         // check names it.
         const std::string deep = scratch.Path(relative + std::string(4100, 'x') + ".psd");
         skipped = "Skipped: " + deep + ": the path is 4096 bytes or longer";
         return scratch.WriteFile(relative + "list.txt",
                                  Psd(relative + "a.psd") + "\n" + deep + "\n");
       },
       1},
      {"a folder whose path is 4096 bytes or more",
       [&](const std::string& relative, std::string& skipped) {
         Psd(relative + "in/a.psd");
         const std::vector<std::string> chain =
             MakeDeepFolders(scratch.Path(relative + "in/"), long_name, 4200, "deep.psd", "8BPS");
         // The first folder of the chain the system cannot take.
         auto first = std::find_if(chain.begin(), chain.end(),
                                   [](const std::string& path) { return PathTooLong(path); });
         // If no folder in the chain is too long, `skipped` stays empty and the comparison of
         // Skipped lines fails, instead of `end()` being dereferenced.
         EXPECT_NE(first, chain.end());
         if (first != chain.end()) {
           skipped = "Skipped: " + *first + ": the path is 4096 bytes or longer";
         }
         return scratch.Path(relative + "in/");
       },
       1, [&](const std::string& dir) { RemoveDeepFolders(dir + "in/" + long_name); }},
      {"a UTF-32 list",
       [&](const std::string& relative, std::string& skipped) {
         const std::string list =
             scratch.WriteFile(relative + "list.txt", Utf32Text(Psd(relative + "a.psd") + "\n"));
         // Found is 0 here because the whole UTF-32 list is passed over, so the a.psd named inside
         // it is not collected.
         skipped = "Skipped: " + list + ": the list file is UTF-32, which is not read";
         return list;
       },
       0},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    Expect(cases[i], "case" + std::to_string(i) + "/", false);
  }
}

TEST_F(SkippedInputEndToEnd, FilesAndFoldersThatCannotBeReadAreNamed) {
  // When runs read files whatever their mode bits, as for root, chmod 0 locks nothing and the
  // expected Skipped lines would not appear.
  if (!PermissionsCanBeHonoured(scratch)) {
    GTEST_SKIP() << "runs here read files whatever their permissions";
  }
  const SkipCase cases[] = {
      {"a sub-folder that cannot be read",
       [&](const std::string& relative, std::string& skipped) {
         Psd(relative + "in/a.psd");
         Psd(relative + "in/locked/b.psd");
         const std::string locked = scratch.Path(relative + "in/locked/");
         // Mode 0 takes away every permission bit, so reading the folder fails with EACCES. Its
         // message, "Permission denied", ends the expected line.
         EXPECT_EQ(chmod(locked.c_str(), 0), 0);
         skipped = "Skipped: " + locked + ": the folder cannot be read: Permission denied";
         return scratch.Path(relative + "in/");
       },
       1, [](const std::string& dir) { chmod((dir + "in/locked").c_str(), 0755); }},
      {"a list file that cannot be read",
       [&](const std::string& relative, std::string& skipped) {
         const std::string list = scratch.WriteFile(relative + "list.txt", Psd(relative + "a.psd"));
         EXPECT_EQ(chmod(list.c_str(), 0), 0);
         skipped = "Skipped: " + list + ": the list file cannot be read: Permission denied";
         return list;
       },
       0, [](const std::string& dir) { chmod((dir + "list.txt").c_str(), 0644); }},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    Expect(cases[i], "case" + std::to_string(i) + "/", true);
  }
}

TEST_F(InputSafetyEndToEnd, LinkToTheRootEndsWithTheDocumentsOfTheInputFolder) {
  Psd("in/a.psd", 16);
  Psd("in/sub/b.psd", 24);
  // The link leads to /, which holds the input folder. Following it would reach the input again
  // and the whole file system.
  fs::create_directory_symlink("/", scratch.Path("in/root"));
  const std::string out = scratch.MakeFolder("out");

  const WatchedRunResult result = Run({"-d", "-i", scratch.Path("in/"), "-o", out});
  EXPECT_TRUE(HasLine(result, ImportLine(2))) << result.out;
  // Only the two real documents are processed, a.psd first and then sub/b.psd.
  EXPECT_EQ(LinesStartingWith(result, "Processing: "),
            (std::vector<std::string>{"Processing: " + scratch.Path("in/a.psd"),
                                      "Processing: " + scratch.Path("in/sub/b.psd")}));
  EXPECT_EQ(LinesStartingWith(result, "Skipped: "),
            std::vector<std::string>{"Skipped: " + scratch.Path("in/root/") +
                                     ": the link leads to a folder that holds the input folder"});
  ExpectQuadrantJpeg(out + "a.jpg", 16, 16);
  // The output keeps the input's subfolder, so b's JPEG lands in out/sub/.
  ExpectQuadrantJpeg(out + "sub/b.jpg", 24, 24);
}

TEST_F(InputSafetyEndToEnd, LinksIntoSystemFoldersAreNotWalked) {
  Psd("in/a.psd");
  // Each folder starts with "/", so "in" + folder gives the links in/dev, in/proc and in/sys.
  const std::vector<std::string> system = {"/dev", "/proc", "/sys"};
  for (const std::string& folder : system) {
    fs::create_directory_symlink(folder, scratch.Path("in" + folder));
  }
  const std::string out = scratch.MakeFolder("out");

  const WatchedRunResult result = Run({"-d", "-i", scratch.Path("in/"), "-o", out});
  EXPECT_TRUE(HasLine(result, ImportLine(1))) << result.out;
  std::vector<std::string> skipped;
  for (const std::string& folder : system) {
    skipped.push_back("Skipped: " + scratch.Path("in" + folder) + ": the link leads into " +
                      folder + ", which is not walked");
  }
  // Compared as an ordered vector, so the Skipped lines must appear in the order dev, proc, sys.
  EXPECT_EQ(LinesStartingWith(result, "Skipped: "), skipped);
  ExpectQuadrantJpeg(out + "a.jpg");
}

TEST_F(InputSafetyEndToEnd, ChainOfDoubleLinksCollectsItsDocumentOnce) {
  // Folders d00 to d17, each but the last with two links to the next: walked
  // by path, d17 would be reached 2^17 times from d00 alone.
  constexpr int kFolders = 18;
  // Pads to two digits, so folder(3) is "d03" and folder(12) is "d12".
  auto folder = [](int i) { return std::string(i < 10 ? "d0" : "d") + std::to_string(i); };
  // Folders d00 to d16 each get links l1 and l2 to the next folder. The last folder, d17, only
  // comes into being when `Psd` creates it below; a link may point at a folder that does not exist
  // yet.
  for (int i = 0; i + 1 < kFolders; ++i) {
    fs::create_directories(scratch.Path("in/" + folder(i)));
    for (const char* link : {"l1", "l2"}) {
      fs::create_directory_symlink(scratch.Path("in/" + folder(i + 1)),
                                   scratch.Path("in/" + folder(i) + "/" + link));
    }
  }
  Psd("in/" + folder(kFolders - 1) + "/x.psd");
  const std::string out = scratch.MakeFolder("out");

  const WatchedRunResult result = Run({"-d", "-i", scratch.Path("in/"), "-o", out});
  // Only the first 4000 bytes are shown, since a run that walked by path could print a huge
  // transcript.
  EXPECT_TRUE(HasLine(result, ImportLine(1))) << result.out.substr(0, 4000);
  EXPECT_TRUE(HasLine(result, "Files converted: 1 of 1"));
  EXPECT_EQ(LinesStartingWith(result, "Skipped: "), std::vector<std::string>{});
  // Found first through d00 and the first link of every folder after it.
  std::string subfolder = folder(0) + "/";
  // Seventeen "l1/" segments follow d00, one for each link on the first path found to d17.
  for (int i = 1; i < kFolders; ++i) subfolder += "l1/";
  ExpectQuadrantJpeg(out + subfolder + "x.jpg");
}

TEST_F(InputSafetyEndToEnd, FifoPutInPlaceOfACollectedFileFailsAtOnce) {
  for (const bool in_process : {false, true}) {
    SCOPED_TRACE(in_process ? "converted in process" : "converted by workers");
    const std::string tag = in_process ? "inproc" : "workers";
    const std::string in = scratch.Path(tag + "/");
    Psd(tag + "/a.psd");
    const std::string b = Psd(tag + "/b.psd");
    Psd(tag + "/c.psd");
    const std::string out = scratch.MakeFolder(tag + "-out");
    WatchedRunOptions options;
    // The variable is set in both passes, to "1" only for converting in process.
    options.run.env.emplace_back("PICTAVO_CONVERT_IN_PROCESS", in_process ? "1" : "");
    const std::vector<std::string> args = {"-d", "--jobs=1", "-i", in, "-o", out};

    // A first run tells how much the run prints up to the end of the import;
    // the second waits there while b.psd becomes a FIFO.
    const WatchedRunResult first = Run(args, options);
    const std::string import_line = ImportLine(3) + "\n";
    // This is the offset where the import line starts. Adding its length gives the number of bytes
    // printed through the end of that line, which is where the second run is held.
    const size_t import_end = first.out.find(import_line);
    ASSERT_NE(import_end, std::string::npos) << first.out;
    // The first run's outputs are removed so that only the second run's outputs are checked.
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) fs::remove(out + name);

    options.held_after_bytes = import_end + import_line.size();
    options.while_held = [&] {
      // b.psd is replaced by a FIFO of the same name after it was collected. An ASSERT here only
      // returns from the lambda; the held check below catches a swap that never ran.
      ASSERT_TRUE(fs::remove(b));
      ASSERT_EQ(mkfifo(b.c_str(), 0600), 0);
    };
    const WatchedRunResult result = Run(args, options);
    // Confirms the run really paused, so that the FIFO was in place before conversion.
    ASSERT_TRUE(result.held) << result.out;
    const std::vector<std::string> lines = result.Lines();
    auto at = std::find(lines.begin(), lines.end(), "Processing: " + b);
    ASSERT_NE(at, lines.end()) << result.out;
    // `std::min` keeps the slice inside `lines`; if fewer than three lines follow, the comparison
    // fails on a shorter vector instead of reading past the end.
    EXPECT_EQ(std::vector<std::string>(at + 1, std::min(at + 4, lines.end())),
              (std::vector<std::string>{"File Format: [ERROR] UNRECOGNIZED",
                                        "[ERROR] Unable to convert the file!",
                                        "Reason: the path is not a regular file"}));
    // a and c still convert. Opening a FIFO for reading blocks while it has no writer, so a run
    // that waited there would be reported as hung by `Run`.
    EXPECT_TRUE(HasLine(result, "Files converted: 2 of 3")) << result.out;
    ExpectQuadrantJpeg(out + "a.jpg");
    ExpectQuadrantJpeg(out + "c.jpg");
  }
}

}  // namespace
}  // namespace pictavo
