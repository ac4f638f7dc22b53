#include "pipeline/streaming/band_eligibility.h"

#include <algorithm>

#include "formats/format_settings.h"
#include "image/bitmap_costs.h"
#include "pipeline/normalise.h"
#include "pipeline/streaming/band_ring.h"
#include "pipeline/streaming/jpeg_band_writer.h"

namespace pictavo {
namespace {

// A band of about this many bytes as 24-bit rows: large enough that the
// per-band work is small beside the pixels, small enough to stay in cache.
constexpr uint64_t kBandBytes = 512 * 1024;
constexpr uint32_t kMaxBandRows = 256;
// The reader's buffers, the colour tables and other small allocations.
constexpr uint64_t kFixedBytes = 1024 * 1024;

unsigned ChannelsRead(const PsdHeader& header) {
  return header.mode == static_cast<uint16_t>(PsdColourMode::kGreyscale) ? 1 : 3;
}

}  // namespace

bool StreamsBandByBand(const PsdHeader& header, const Settings& settings,
                       std::string_view output_key) {
  if (output_key != "jpg") return false;
  const auto mode = static_cast<PsdColourMode>(header.mode);
  if (!(mode == PsdColourMode::kGreyscale && header.channels >= 1) &&
      !(mode == PsdColourMode::kRgb && header.channels >= 3))
    return false;
  if (header.depth != 8 && header.depth != 16) return false;
  if (header.depth == 16 && static_cast<DeepImages>(settings.DeepImages) != DeepImages::kDocument)
    return false;
  return !settings.DoImageRotation && !settings.DoImageResize && !settings.DoImageFlipHorizontal &&
         !settings.DoImageFlipVertical && !settings.DoImageDither && settings.DoFrame == 0 &&
         settings.DoWatermark == 0;
}

uint32_t BandRows(const PsdHeader& header) {
  const uint64_t row = std::max<uint64_t>(uint64_t{header.width} * 3, 1);
  const uint64_t rows = std::clamp<uint64_t>(kBandBytes / row, 1, kMaxBandRows);
  return static_cast<uint32_t>(std::min<uint64_t>(rows, std::max<uint32_t>(header.height, 1)));
}

uint64_t BandByBandPeakBytes(const PsdHeader& header, const Settings& settings) {
  const uint64_t rows = BandRows(header);
  const uint64_t channels = ChannelsRead(header);
  const uint64_t band = BitmapBytes(header.width, rows, 32);
  // In the ring, one being made and one being encoded; each step may hold
  // its input and its result.
  const uint64_t bands = (kBandRingSlots + 2) * band + 2 * band;
  const uint64_t row_bytes = uint64_t{header.width} * (header.depth / 8);
  // The planes of a band, and its packed rows (PackBits grows a row by at
  // most one byte in 128).
  const uint64_t decoder = 2 * channels * rows * row_bytes + channels * uint64_t{header.height} * 4;
  const uint64_t encoder =
      JpegEncoderBytes(header.width, header.height, false, SaveFlagsFor("jpg", settings));
  return bands + decoder + encoder + kFixedBytes;
}

}  // namespace pictavo
