/*
 * Tests SaveImage, which encodes a bitmap with FreeImage and writes it to a target path, reporting
 * any failure as text through its last argument. The fixture gives each test a scratch folder
 * whose full listing is compared after each save, which is how the tests see that no temporary
 * file is left behind. The successful cases check the decoded pixels, the file mode under a chosen
 * umask, and a name at the length limit. The failure cases check the exact reason and that an
 * existing target keeps its bytes, including a write cut short by a file-size limit in a forked
 * child.
 */
#include "pipeline/save.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "pipeline/test_images.h"
#include "support/scratch_folder.h"

namespace pictavo {
namespace {

using testing::PixelAt;
using testing::Rgb;
using testing::ScratchFolder;
using testing::SolidImage;

// Quality 95 with 4:4:4 subsampling keeps colour at full resolution, so a decoded pixel stays
// within the tolerance of 4 checked below.
constexpr int kJpegFlags = 95 | JPEG_SUBSAMPLING_444;
// Not a JPEG, so a target that still reads back as exactly this text proves nothing was written
// over it.
const std::string kOldContent = "the previous output, to be kept on failure";

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class SaveImageTest : public ::testing::Test {
 protected:
  // The folder path is joined without a separator, so it must already end in one.
  std::string Target() const { return folder_.path() + "out.jpg"; }
  void WriteOldFile() const { std::ofstream(Target(), std::ios::binary) << kOldContent; }
  std::vector<std::string> Entries() const { return ScratchFolder::Entries(folder_.path()); }

  ScratchFolder folder_;
};

TEST_F(SaveImageTest, ReplacesAnExistingFileAndLeavesNoTemporary) {
  WriteOldFile();
  std::string failure;
  ASSERT_TRUE(SaveImage(SolidImage(16, 16, {200, 30, 40}), FIF_JPEG, kJpegFlags, Target(), failure))
      << failure;
  EXPECT_EQ(failure, "");
  Bitmap saved(FreeImage_Load(FIF_JPEG, Target().c_str(), 0));
  ASSERT_TRUE(saved);
  const Rgb got = PixelAt(saved, 8, 8);
  EXPECT_NEAR(got.r, 200, 4);
  EXPECT_NEAR(got.g, 30, 4);
  // A listing of only the target shows that no temporary file is left beside it.
  EXPECT_EQ(Entries(), std::vector<std::string>{"out.jpg"});
}

TEST_F(SaveImageTest, NewFileGetsTheUsualModeNotThePrivateOneOfTheTemporary) {
  // With umask 027, a file created with mode 0666 comes out as 0640. The old mask is restored
  // before any ASSERT can return early from the test.
  const mode_t previous = umask(027);
  std::string failure;
  const bool saved =
      SaveImage(SolidImage(4, 4, {1, 2, 3}), FIF_JPEG, kJpegFlags, Target(), failure);
  umask(previous);
  ASSERT_TRUE(saved) << failure;
  struct stat info {};
  ASSERT_EQ(stat(Target().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(SaveImageTest, LongNameStillFitsItsTemporary) {
  // 251 characters plus ".jpg" give a 255-byte name, the usual limit, so any temporary name made
  // from it must not grow longer.
  const std::string target = folder_.path() + std::string(251, 'n') + ".jpg";
  std::string failure;
  EXPECT_TRUE(SaveImage(SolidImage(4, 4, {1, 2, 3}), FIF_JPEG, kJpegFlags, target, failure))
      << failure;
  EXPECT_EQ(Entries().size(), 1u);
}

TEST_F(SaveImageTest, FailuresKeepTheOldFileAndLeaveNoTemporary) {
  struct Case {
    const char* name;
    Bitmap image;
    std::string path;
    std::string reason;
  };
  // The reason texts end in the system's error strings for ENOENT and EISDIR.
  Case cases[] = {
      {"missing image", Bitmap(), Target(), "no image to save"},
      {"encoder refuses the type", Bitmap(FreeImage_AllocateT(FIT_RGBF, 4, 4)), Target(),
       "FreeImage could not encode the image as JPEG"},
      {"folder missing", SolidImage(4, 4, {1, 2, 3}), folder_.path() + "gone/out.jpg",
       "cannot write the output file: No such file or directory"},
      {"target is a folder", SolidImage(4, 4, {1, 2, 3}), folder_.path() + "sub",
       "cannot write the output file: Is a directory"},
  };
  // The directory exists only to act as a target that cannot be opened as a file; the expected
  // listing below includes it.
  ASSERT_EQ(mkdir((folder_.path() + "sub").c_str(), 0755), 0);
  WriteOldFile();
  // All cases share one old file, so each case also checks that no earlier case disturbed it.
  for (Case& c : cases) {
    std::string failure;
    EXPECT_FALSE(SaveImage(c.image, FIF_JPEG, kJpegFlags, c.path, failure)) << c.name;
    EXPECT_EQ(failure, c.reason) << c.name;
    EXPECT_EQ(ReadFile(Target()), kOldContent) << c.name;
    EXPECT_EQ(Entries(), (std::vector<std::string>{"out.jpg", "sub"})) << c.name;
  }
}

// A write that runs out of room (here: a file-size limit far below the
// encoded size, in a child process so the limit stays there) fails the save
// and leaves the old file as it was.
TEST_F(SaveImageTest, WriteFailureKeepsTheOldFile) {
  WriteOldFile();
  int pipe_fds[2];
  // The child's failure text cannot reach the parent's memory, so it travels back through this
  // pipe.
  ASSERT_EQ(pipe(pipe_fds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipe_fds[0]);
    signal(SIGXFSZ, SIG_IGN);  // report EFBIG instead of ending the process
    // The soft and hard limits are both 512 bytes, which is far below the size of the encoded
    // noise image.
    struct rlimit limit {
      512, 512
    };
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string failure;
    // Noise does not compress: the JPEG is far larger than the limit.
    Bitmap noise = SolidImage(128, 128, {0, 0, 0});
    // A fixed linear congruential sequence from seed 1 makes the noise the same on every run.
    unsigned seed = 1;
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x) {
        seed = seed * 1103515245u + 12345u;
        testing::SetPixel(noise, x, y,
                          {int(seed >> 24), int(seed >> 16) & 255, int(seed >> 8) & 255});
      }
    const bool saved = SaveImage(noise, FIF_JPEG, kJpegFlags, Target(), failure);
    if (write(pipe_fds[1], failure.data(), failure.size()) < 0) _exit(3);
    // Exit status 0 means the save failed as required, 1 means it wrongly succeeded, and 3 means
    // the pipe write failed. _exit skips the exit handlers and stdio flushing that the child
    // copied from the test process.
    _exit(saved ? 1 : 0);
  }
  close(pipe_fds[1]);
  std::string failure;
  char buffer[256];
  // The parent's write end was closed above, so read returns 0 once the child exits, which ends
  // the loop.
  for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;) failure.append(buffer, n);
  close(pipe_fds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the save reported success";
  EXPECT_EQ(failure, "cannot write the output file: File too large");
  EXPECT_EQ(ReadFile(Target()), kOldContent);
  EXPECT_EQ(Entries(), std::vector<std::string>{"out.jpg"});
}

}  // namespace
}  // namespace pictavo
