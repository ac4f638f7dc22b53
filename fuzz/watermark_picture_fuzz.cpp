// The watermark picture's check and the run-start loading on arbitrary
// bytes, and their promises: a refusal always has a reason, the budget only
// ever refuses more, an accepted picture has a size a layer can have and
// fits the budget to decode, and the loading that decodes it (under a small
// budget) gives the layer of exactly that size or fails with a reason.

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <limits>
#include <string>

#include "decor/decor_resources.h"
#include "formats/picture_check.h"
#include "fuzz_target.h"
#include "settings/settings.h"

namespace pictavo::fuzz {
namespace {

// Small enough that an accepted picture decodes quickly, large enough for
// every picture a fuzzer input of a few kilobytes can describe.
constexpr int32_t kBudgetMegabytes = 64;
constexpr uint64_t kBudget = uint64_t{kBudgetMegabytes} << 20;

bool StartsWith(std::span<const uint8_t> bytes, std::string_view signature) {
  return bytes.size() >= signature.size() &&
         std::memcmp(bytes.data(), signature.data(), signature.size()) == 0;
}

// The bytes as a file the loader can open by its name: one memory file,
// rewritten for every input.
std::string AsPictureFile(std::span<const uint8_t> bytes) {
  static const int fd = memfd_create("watermark-picture", MFD_CLOEXEC);
  FUZZ_CHECK(fd >= 0);
  FUZZ_CHECK(ftruncate(fd, 0) == 0);
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote =
        pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    FUZZ_CHECK(wrote > 0);
    done += static_cast<size_t>(wrote);
  }
  return "/proc/self/fd/" + std::to_string(fd);
}

}  // namespace

int FuzzWatermarkPicture(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const PictureCheck check = CheckPicture(bytes, kBudget);
  FUZZ_CHECK(check.ok == check.reason.empty());

  const PictureCheck unlimited = CheckPicture(bytes, std::numeric_limits<uint64_t>::max());
  if (check.ok) FUZZ_CHECK(unlimited.ok);
  if (unlimited.ok && unlimited.decode_bytes <= kBudget) FUZZ_CHECK(check.ok);

  if (check.ok) {
    FUZZ_CHECK(check.width >= 1 && check.width <= kLargestLayerSide);
    FUZZ_CHECK(check.height >= 1 && check.height <= kLargestLayerSide);
    FUZZ_CHECK(check.decode_bytes >= size && check.decode_bytes <= kBudget);
    switch (check.format) {
      case PictureFormat::kPng:
        FUZZ_CHECK(StartsWith(bytes, "\x89PNG\r\n\x1A\n"));
        break;
      case PictureFormat::kJpeg:
        FUZZ_CHECK(StartsWith(bytes, "\xFF\xD8\xFF"));
        break;
      case PictureFormat::kBmp:
        FUZZ_CHECK(StartsWith(bytes, "BM"));
        break;
    }
  }

  // The run-start loading, which decodes what the check accepts.
  Settings settings;
  settings.DoWatermark = 2;
  settings.MaxMemory = kBudgetMegabytes;
  settings.WatermarkImage = AsPictureFile(bytes);
  settings.ImageGreyscale = static_cast<int8_t>(size % 2);
  DecorResources decor;
  const std::string why = LoadWatermarkPicture(settings, decor);
  FUZZ_CHECK(why.empty() == static_cast<bool>(decor.picture));
  if (decor.picture) {
    FUZZ_CHECK(check.ok);
    FUZZ_CHECK(decor.picture->Width() == check.width && decor.picture->Height() == check.height);
    FUZZ_CHECK(decor.picture->Bpp() == 32);
  }
  return 0;
}

}  // namespace pictavo::fuzz

PICTAVO_FUZZ_ENTRY(pictavo::fuzz::FuzzWatermarkPicture)
