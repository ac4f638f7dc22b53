/*
 * Turns the file named by Watermark/Image into the layer that text-free watermark runs composite
 * onto each image, and reports that layer's size without decoding it. ReadPictureFile and
 * CheckPicture come first on both paths, with the memory budget taken from the same settings.
 * LoadPictureLayer then refuses any picture whose decode or turn would exceed that budget before
 * anything of its size is allocated. After that it decodes, redraws with opacity and optional
 * grey, converts to a bitmap and rotates. MeasurePictureLayer stops after the checked header.
 */
#include "decor/image_watermark.h"
#include "decor/decor_drawing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "decor/placement.h"
#include "formats/picture_check.h"
#include "formats/pixel_budget.h"
#include "gfx/compose.h"
#include "gfx/layer_transfer.h"
#include "gfx/picture.h"
#include "image/bitmap_costs.h"

namespace pictavo {
namespace {

// The value after the switch is reached only by a PictureFormat outside the three listed.
FREE_IMAGE_FORMAT FreeImageFormatOf(PictureFormat format) {
  switch (format) {
    case PictureFormat::kPng:
      return FIF_PNG;
    case PictureFormat::kJpeg:
      return FIF_JPEG;
    case PictureFormat::kBmp:
      return FIF_BMP;
  }
  return FIF_UNKNOWN;
}

// The whole file, when it is a regular file that fits the budget.
bool ReadPictureFile(const std::string& path, const PixelBudget& budget,
                     std::vector<uint8_t>& bytes, std::string& failure) {
  // O_NONBLOCK lets opening a FIFO return at once instead of waiting for a writer; fstat then
  // refuses anything that is not a regular file.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    failure = std::string("cannot open the picture: ") + std::strerror(errno);
    return false;
  }
  struct stat info {};
  bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  if (!ok) failure = "the picture is not a regular file";
  if (ok && info.st_size <= 0) {
    failure = "the picture file is empty";
    ok = false;
  }
  const uint64_t size = ok ? static_cast<uint64_t>(info.st_size) : 0;
  // The budget is asked before the vector is sized, so a file too large for it is refused before
  // its bytes are allocated.
  if (ok) failure = budget.Refusal(size, "reading the picture");
  ok = ok && failure.empty();
  if (ok) bytes.resize(size);
  // A short read continues from where it stopped, and EINTR retries. A result of 0 (end of file
  // before the size fstat gave) or any other error ends the loop with a failure.
  for (uint64_t done = 0; ok && done < size;) {
    const ssize_t got = pread(fd, bytes.data() + done, size - done, static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      failure = "the picture could not be read to its end";
      ok = false;
    }
    done += got > 0 ? static_cast<uint64_t>(got) : 0;
  }
  close(fd);
  return ok;
}

}  // namespace

gfx::Rgba GreyPixel(gfx::Rgba color) {
  // White (255, 255, 255) gives 256 * 255 >> 8 = 255; pure red (255, 0, 0) gives 19635 >> 8 = 76.
  const auto grey = static_cast<uint8_t>((77 * color.r + 150 * color.g + 29 * color.b) >> 8);
  return gfx::Rgba{grey, grey, grey, color.a};
}

Bitmap LoadPictureLayer(const Settings& settings, std::string& failure) {
  failure.clear();
  const PixelBudget budget = PixelBudget::Of(settings);
  std::vector<uint8_t> bytes;
  if (!ReadPictureFile(settings.WatermarkImage, budget, bytes, failure)) return {};
  const PictureCheck check = CheckPicture(bytes, budget.bytes());
  if (!check.ok) {
    failure = check.reason;
    return {};
  }
  // Decoding, then the picture and its layer as rasters, the layer as a
  // bitmap, and that bitmap turned.
  const int angle = ImagePlacement(settings).rotation;
  const uint64_t layer = BitmapBytes(check.width, check.height, 32);
  const RotationCost turn = GrowingRotationCost(check.width, check.height, 32, angle);
  // Angles outside 1 to 359 leave the layer unturned in RotateWatermark, so no turning cost is
  // counted for them; the refusal uses the largest of the three peaks.
  const uint64_t turning = angle >= 1 && angle <= 359 ? layer + turn.beside_bytes : 0;
  failure =
      budget.Refusal(std::max({check.decode_bytes, 2 * layer, turning}), "the watermark layer");
  if (!failure.empty()) return {};

  gfx::Raster picture = gfx::DecodePictureBytes(bytes, FreeImageFormatOf(check.format));
  // Swapping with an empty vector releases the capacity, which clear would keep, before the two
  // rasters are allocated.
  std::vector<uint8_t>().swap(bytes);  // the file's bytes are done with
  if (!picture) {
    failure = "FreeImage could not decode the picture";
    return {};
  }
  gfx::Raster drawn = gfx::Raster::Create(picture.Width(), picture.Height());
  if (!drawn) {
    failure = "the watermark layer could not be allocated";
    return {};
  }
  gfx::DrawReplacing(drawn, picture, std::clamp(settings.ImageOpacity, 0, 255),
                     settings.ImageGreyscale ? GreyPixel : nullptr);
  // Each raster is released once its successor exists, so no more than two layer-sized copies are
  // alive at once, matching the 2 * layer the budget allowed.
  picture = {};
  Bitmap result = gfx::LayerToBitmap(drawn);
  drawn = {};
  if (result) result = RotateWatermark(std::move(result), angle);
  // One message covers both a failed conversion and a failed turn, since either leaves result
  // empty.
  if (!result) failure = "the watermark layer could not be made";
  return result;
}

// Repeats the reading and checks of LoadPictureLayer without decoding; any failure gives a default
// HeldLayer and the reason is dropped.
HeldLayer MeasurePictureLayer(const Settings& settings) {
  const PixelBudget budget = PixelBudget::Of(settings);
  std::vector<uint8_t> bytes;
  std::string failure;
  if (!ReadPictureFile(settings.WatermarkImage, budget, bytes, failure)) return {};
  const PictureCheck check = CheckPicture(bytes, budget.bytes());
  if (!check.ok) return {};
  const int angle = ImagePlacement(settings).rotation;
  if (angle < 1 || angle > 359) return {check.width, check.height};
  // The turned size is taken from GrowingRotationCost, the same figures LoadPictureLayer budgets
  // with, rather than by turning anything.
  const RotationCost turn = GrowingRotationCost(check.width, check.height, 32, angle);
  return {turn.width, turn.height};
}

}  // namespace pictavo
