// The memory budget (--max-memory) and the watermark's own limits, through
// the real executable: watermark pictures that cannot be used stop the run,
// watermarks that cannot be drawn fail their file, documents whose whole
// conversion would not fit are refused from their headers, the files a
// parallel run has in hand fit the budget together, and nothing of the kind
// gets a run killed under an address-space limit of 2 GB.

#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "app/dispatcher.h"
#include "image/bitmap.h"
#include "pipeline/peak_memory.h"
#include "platform/sanitizer.h"
#include "support/bitmap_probe.h"
#include "support/huge_documents.h"
#include "support/picture_fixtures.h"
#include "support/proc_files.h"
#include "support/psd_corruptions.h"
#include "support/psd_writer.h"
#include "support/run_pictavo.h"

namespace pictavo {
namespace {

namespace fs = std::filesystem;
using test::Pixel;
using test::PixelAt;

constexpr int kJpegTolerance = 40;
const Pixel kDocumentGrey{60, 60, 60};

constexpr bool kSanitized = kAddressSanitized;

// Lowers the address-space limit of this process, and so of the runs it
// starts, as `prlimit --as=2147483648` would; the old limit comes back when
// the object goes.
class AddressSpaceLimit {
 public:
  AddressSpaceLimit() {
    getrlimit(RLIMIT_AS, &old_);
    rlimit limit = old_;
    limit.rlim_cur = std::min<rlim_t>(kTwoGigabytes, old_.rlim_max);
    setrlimit(RLIMIT_AS, &limit);
  }
  ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &old_); }

 private:
  static constexpr rlim_t kTwoGigabytes = 2147483648;
  rlimit old_{};
};

// The lines a run prints after the banner.
std::vector<std::string> RunLines(const std::string& out) {
  std::vector<std::string> lines = SplitLines(out);
  const std::vector<std::string> banner = BannerLines();
  if (lines.size() >= banner.size() && std::equal(banner.begin(), banner.end(), lines.begin()))
    lines.erase(lines.begin(), lines.begin() + static_cast<long>(banner.size()));
  return lines;
}

// The line after the first one equal to `line`; "" when there is none.
std::string LineAfter(const std::vector<std::string>& lines, const std::string& line) {
  auto it = std::find(lines.begin(), lines.end(), line);
  return it == lines.end() || it + 1 == lines.end() ? "" : *(it + 1);
}

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

Bitmap LoadJpeg(const std::string& path) {
  return Bitmap(FreeImage_Load(FIF_JPEG, path.c_str(), 0));
}

struct Mode {
  const char* name;
  std::vector<std::pair<std::string, std::string>> env;
};
const Mode kModes[] = {{"worker processes", {}},
                       {"in process", {{"PICTAVO_CONVERT_IN_PROCESS", "1"}}}};

class MemoryBudget : public ::testing::Test {
 protected:
  // A grey document of 200 x 100 pixels.
  std::string Document(const std::string& relative) {
    test_support::PsdSpec spec;
    spec.width = 200;
    spec.height = 100;
    const std::string path = scratch.Path(relative);
    scratch.MakeFolder(relative.substr(0, relative.rfind('/') + 1));
    EXPECT_TRUE(test_support::WritePsdFile(path, spec, test_support::SolidPixels({60, 60, 60})));
    return path;
  }
  std::string File(const std::string& relative, const std::vector<uint8_t>& bytes) {
    return scratch.WriteFile(relative, std::string(bytes.begin(), bytes.end()));
  }
  RunResult Run(const std::vector<std::string>& args, const Mode& mode) {
    RunOptions options;
    options.env = mode.env;
    RunResult result = RunPictavo(scratch, args, options);
    EXPECT_EQ(result.exit_code, 0) << mode.name;  // never killed
    EXPECT_EQ(result.err, "") << mode.name;
    return result;
  }
  // Each file that failed has its reason line, and none was a worker's end.
  void ExpectEveryFailureHasItsReason(const std::vector<std::string>& lines, const Mode& mode) {
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i] != "[ERROR] Unable to convert the file!") continue;
      ASSERT_LT(i + 1, lines.size()) << mode.name;
      EXPECT_TRUE(lines[i + 1].starts_with("Reason: ")) << mode.name << ": " << lines[i - 2];
      EXPECT_EQ(lines[i + 1].find("worker process"), std::string::npos) << lines[i + 1];
    }
  }

  ScratchDir scratch;
};

// Before, each of these gave "Files converted: 1 of 1" and a JPEG without
// its watermark; a picture that decodes is drawn on the file.
TEST_F(MemoryBudget, AWatermarkPictureThatCannotBeUsedStopsTheRunWithItsReason) {
  if (kSanitized) GTEST_SKIP() << "an address-space limit leaves no room for the sanitizer";
  Document("in/a.psd");
  const std::string out = scratch.MakeFolder("out");
  const AddressSpaceLimit limit;
  for (const test_support::PictureCase& c : test_support::MakeRefusedPictures()) {
    const std::string picture = File("pictures/" + c.name, c.bytes);
    const std::vector<std::string> lines = RunLines(
        Run({"-d", "-i", scratch.Path("in/a.psd"), "-o", out, "--wm-image=" + picture}, kModes[0])
            .out);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Error: Invalid watermark image"), lines.end())
        << c.name;
    const std::string reason = LineAfter(lines, "Error: Invalid watermark image");
    EXPECT_TRUE(reason.starts_with("Reason: ")) << c.name << ": " << reason;
    EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
    EXPECT_TRUE(FilesIn(out).empty()) << c.name;
  }

  const std::string good =
      File("pictures/good.png", test_support::EncodedPicture(FIF_PNG, 40, 30, 32));
  const RunResult run =
      Run({"-i", scratch.Path("in/a.psd"), "-o", out, "--wm-image=" + good}, kModes[0]);
  ASSERT_EQ(RunLines(run.out).back(), "Files converted: 1 of 1");
  const Bitmap jpeg = LoadJpeg(out + "a.jpg");
  ASSERT_TRUE(jpeg);
  // Bottom right, 10 pixels in: the picture's red top-left quarter.
  EXPECT_TRUE(test::Near(PixelAt(jpeg.get(), 160, 67), Pixel{255, 0, 0}, kJpegTolerance))
      << PixelAt(jpeg.get(), 160, 67);
  EXPECT_TRUE(test::Near(PixelAt(jpeg.get(), 40, 40), kDocumentGrey, kJpegTolerance));
}

// Cairo draws no surface above 32767 pixels a side; before, these files
// were converted without their text and counted as converted.
TEST_F(MemoryBudget, ATextWatermarkTooLargeToDrawFailsItsFileWithTheReason) {
  Document("in/a.psd");
  const std::string out = scratch.MakeFolder("out");
  std::string long_text;
  while (long_text.size() < 108'000) long_text += "abcdefgh ";
  struct Case {
    std::vector<std::string> options;
    std::string reason;
  };
  const Case cases[] = {
      {{"--wm-text=" + std::string(1600, 'W'), "--wm-font-size=40"},
       "Reason: the watermark text would be "},
      {{"--wm-text=" + long_text}, "Reason: a line of the watermark text has 10799"},
      {{"--wm-text=Hi", "--wm-font-size=100000"},
       "Reason: the watermark font is 133333 pixels high"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"-d", "-i", scratch.Path("in/a.psd"), "-o", out};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const std::vector<std::string> lines = RunLines(Run(args, kModes[0]).out);
    const std::string reason = LineAfter(lines, "[ERROR] Unable to convert the file!");
    EXPECT_TRUE(reason.starts_with(c.reason)) << reason;
    EXPECT_EQ(lines.back(), "Conversion stopped") << c.reason;
    EXPECT_TRUE(FilesIn(out).empty()) << c.reason;
  }
}

// How often the picture file is opened while `run` runs.
int PictureOpens(const std::string& picture, const std::function<void()>& run) {
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  // Closes are watched too: identical events in a row would be merged.
  if (watch < 0 || inotify_add_watch(watch, picture.c_str(), IN_OPEN | IN_CLOSE) < 0) return -1;
  run();
  int opens = 0;
  alignas(inotify_event) char buffer[4096];
  for (ssize_t got; (got = read(watch, buffer, sizeof buffer)) > 0;) {
    for (char* at = buffer; at < buffer + got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      if (event->mask & IN_OPEN) ++opens;
      at += sizeof(inotify_event) + event->len;
    }
  }
  close(watch);
  return opens;
}

// A large picture took seconds to decode for every file; now each process
// that converts decodes it once, however many files it converts.
TEST_F(MemoryBudget, TheWatermarkPictureIsReadOncePerProcessNotPerFile) {
  for (const char* name : {"a", "b", "c", "d"}) Document(std::string("in/") + name + ".psd");
  // Two files, so that both ways convert in as many processes as for four.
  Document("two/a.psd");
  Document("two/b.psd");
  const std::string picture = File("mark.png", test_support::EncodedPicture(FIF_PNG, 40, 30, 32));
  for (const Mode& mode : kModes) {
    const std::string tag = &mode == &kModes[0] ? "workers" : "in-process";
    const auto run = [&](const std::string& in, const std::string& out) {
      return PictureOpens(picture, [&] {
        Run({"-i", scratch.Path(in), "-o", scratch.MakeFolder(out), "--jobs=1",
             "--wm-image=" + picture},
            mode);
      });
    };
    const int for_two = run("two/", "out-two-" + tag);
    const int for_four = run("in/", "out-four-" + tag);
    EXPECT_GT(for_two, 0) << mode.name;
    EXPECT_EQ(for_four, for_two) << mode.name;
    for (const char* name : {"a", "b", "c", "d"}) {
      const Bitmap jpeg = LoadJpeg(scratch.Path("out-four-" + tag + "/" + name + ".jpg"));
      ASSERT_TRUE(jpeg) << mode.name << " " << name;
      EXPECT_TRUE(test::Near(PixelAt(jpeg.get(), 160, 67), Pixel{255, 0, 0}, kJpegTolerance))
          << mode.name << " " << name;
    }
  }
}

// 30000 x 30000 pixels at one bit fit 2600 MB to decode; turned by 45
// degrees they need several times that. Before, the file was loaded and
// went past 9 GB before the rotation failed.
TEST_F(MemoryBudget, ADocumentWhoseConversionWouldNotFitIsRefusedFromItsHeader) {
  if (kSanitized) GTEST_SKIP() << "an address-space limit leaves no room for the sanitizer";
  File("in/huge.psd", test_support::UniformRlePsd(30000, 30000, PsdColourMode::kBitmap, 1, 1));
  const std::string out = scratch.MakeFolder("out");
  const AddressSpaceLimit limit;
  for (const Mode& mode : kModes) {
    const std::vector<std::string> lines =
        RunLines(Run({"-d", "-i", scratch.Path("in/huge.psd"), "-o", out, "--max-memory=2600",
                      "--rotation=45"},
                     mode)
                     .out);
    const std::string reason = LineAfter(lines, "[ERROR] Unable to convert the file!");
    EXPECT_TRUE(reason.starts_with("Reason: converting the document needs ")) << reason;
    EXPECT_TRUE(reason.ends_with(" MB at its peak, more than the limit of 2600 MB")) << reason;
    EXPECT_TRUE(FilesIn(out).empty()) << mode.name;
  }
}

// The text of /proc/<pid>/<what>, or "" when it cannot be read.
std::string ProcText(const fs::path& process, const char* what) {
  return test_support::ReadProcFile(process / what);
}

bool IsWorker(const fs::path& process) {
  return ProcText(process, "cmdline").find("--internal-worker") != std::string::npos;
}

// The parent of a process, from the fourth field of its stat line.
fs::path ParentOf(const fs::path& process) {
  std::istringstream stat(ProcText(process, "stat"));
  std::string pid, name, state, parent;
  stat >> pid >> name >> state >> parent;
  return fs::path("/proc") / parent;
}

// Worker processes of runs in `scratch` (found by the runtime folder in
// their environment). A task a worker clones (LeakSanitizer's tracer at the
// end of a sanitizer build's worker) shares its command line and is not
// counted.
int WorkersOf(const ScratchDir& scratch) {
  int count = 0;
  const std::string marker = "XDG_RUNTIME_DIR=" + scratch.RuntimeDir();
  // Processes come and go while the folder is read: the increment that
  // takes an error code never throws for an entry that vanished.
  std::error_code error;
  for (fs::directory_iterator it("/proc", error), end; !error && it != end; it.increment(error)) {
    const fs::path process = it->path();
    if (!IsWorker(process) || IsWorker(ParentOf(process))) continue;
    if (ProcText(process, "environ").find(marker) != std::string::npos) ++count;
  }
  return count;
}

// Two documents that each fit the budget when turned, but not both at once,
// while their decoded sizes would: the first one hangs, so a second worker
// could only have been started to convert the other beside it.
TEST_F(MemoryBudget, FilesInHandAtOnceFitTheBudgetTogether) {
  for (const char* name : {"a", "b"}) {
    File(std::string("in/") + name + ".psd",
         test_support::UniformRlePsd(1000, 1000, PsdColourMode::kRgb, 8, 3));
  }
  Settings turned;
  turned.DoImageRotation = 1;
  turned.TransformImageRotation = 45;
  const uint64_t peak = EstimatePeakBytes(PsdHeader{1, 3, 1000, 1000, 8, 3}, turned, {});
  const uint64_t budget_mb = (peak * 3 / 2 >> 20) + 1;
  ASSERT_LT(peak, budget_mb << 20);
  ASSERT_GT(2 * peak, budget_mb << 20);
  ASSERT_LT(2 * 3'000'000u, budget_mb << 20);  // the decoded sizes fit together

  const std::string out = scratch.MakeFolder("out");
  std::atomic<bool> done{false};
  RunResult result;
  std::jthread run([&] {
    RunOptions options;
    options.env = {{"PICTAVO_TEST_HANG_ON", "a.psd"}, {"PICTAVO_TEST_FILE_TIME_LIMIT_MS", "2000"}};
    result = RunPictavo(scratch,
                        {"-d", "-i", scratch.Path("in/"), "-o", out, "--jobs=2", "--rotation=45",
                         "--max-memory=" + std::to_string(budget_mb)},
                        options);
    done = true;
  });
  int most = 0;
  while (!done) {
    most = std::max(most, WorkersOf(scratch));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  run.join();
  EXPECT_EQ(most, 1);
  const std::vector<std::string> lines = RunLines(result.out);
  EXPECT_EQ(LineAfter(lines, "[ERROR] Unable to convert the file!"),
            "Reason: the conversion took longer than 2 seconds and was stopped");
  EXPECT_EQ(FilesIn(out), std::vector<std::string>{"b.jpg"});
}

// Malformed documents, documents claiming huge sizes (turned, too) and
// watermark pictures claiming them, under an address-space limit of 2 GB in
// both ways of converting: the run ends normally, refused files leave no
// output, and every refusal says why.
TEST_F(MemoryBudget, NothingGetsARunKilledUnderAnAddressSpaceLimit) {
  if (kSanitized) GTEST_SKIP() << "an address-space limit leaves no room for the sanitizer";
  const auto corruptions = test_support::MakePsdCorruptions();
  for (const auto& c : corruptions) File("in/" + c.name + ".psd", c.bytes);
  File("in/header-claiming-20000-square.psd",
       test_support::PsdHeaderOnly(20000, 20000, PsdColourMode::kRgb, 8, 3));
  File("in/header-claiming-30000-square-cmyk-16.psd",
       test_support::PsdHeaderOnly(30000, 30000, PsdColourMode::kCmyk, 16, 4));
  File("in/rle-30000-square-bitmap.psd",
       test_support::UniformRlePsd(30000, 30000, PsdColourMode::kBitmap, 1, 1));
  File("in/rle-10000-square-grey.psd",
       test_support::UniformRlePsd(10000, 10000, PsdColourMode::kGreyscale, 8, 1));
  Document("in/zz-good.psd");
  // An empty file is passed over when the folder is read.
  const size_t refused = std::count_if(corruptions.begin(), corruptions.end(),
                                       [](const auto& c) { return !c.bytes.empty(); }) +
                         4;
  const AddressSpaceLimit limit;

  for (const Mode& mode : kModes) {
    const std::string out =
        scratch.MakeFolder(&mode == &kModes[0] ? "out-workers" : "out-in-process");
    const std::vector<std::string> lines =
        RunLines(Run({"-d", "-i", scratch.Path("in/"), "-o", out, "--rotation=45"}, mode).out);
    EXPECT_EQ(static_cast<size_t>(
                  std::count(lines.begin(), lines.end(), "[ERROR] Unable to convert the file!")),
              refused)
        << mode.name;
    ExpectEveryFailureHasItsReason(lines, mode);
    EXPECT_EQ(lines.back(), "Files converted: 1 of " + std::to_string(refused + 1)) << mode.name;
    EXPECT_EQ(FilesIn(out), std::vector<std::string>{"zz-good.jpg"}) << mode.name;

    for (const test_support::PictureCase& c : test_support::MakeRefusedPictures()) {
      const std::string picture = File("pictures/" + c.name, c.bytes);
      const std::vector<std::string> picture_lines = RunLines(
          Run({"-d", "-i", scratch.Path("in/zz-good.psd"), "-o", out, "--wm-image=" + picture},
              mode)
              .out);
      EXPECT_TRUE(
          LineAfter(picture_lines, "Error: Invalid watermark image").starts_with("Reason: "))
          << mode.name << " " << c.name;
    }
    EXPECT_EQ(FilesIn(out), std::vector<std::string>{"zz-good.jpg"}) << mode.name;
  }
}

}  // namespace
}  // namespace pictavo
