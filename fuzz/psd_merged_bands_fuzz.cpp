// The band decoder of the merged image on arbitrary buffers, and its
// promises: it never writes past the rows it is asked for, a failure always
// has a reason, and image data the validator accepted (raw or RLE) decodes
// whole: the two read RLE rows alike.
// The header is the validator's (the decoder is only ever given one it
// read), so sizes stay within what the format allows.

#include <algorithm>
#include <vector>

#include "formats/psd_merged_bands.h"
#include "formats/psd_validator.h"
#include "fuzz_target.h"

namespace pictavo::fuzz {
namespace {

// Documents of more pixels than this are passed over: a fuzzer input of a
// few kilobytes describes no more, and larger ones would only be slow.
constexpr uint64_t kMostPixels = 1u << 20;
constexpr uint64_t kBudget = 64ull << 20;
constexpr uint8_t kGuard = 0xA5;
constexpr size_t kGuardBytes = 16;

}  // namespace

int FuzzPsdMergedBands(const uint8_t* data, size_t size) {
  const PsdMemorySource source(std::span<const uint8_t>(data, size));
  const PsdValidation validation = ValidatePsd(source, kBudget);
  if (!validation.header_read) return 0;
  const PsdHeader& h = validation.header;
  if (uint64_t{h.width} * h.height > kMostPixels) return 0;

  // The input's length picks how many channels and how many rows a band.
  const unsigned channels = std::min<unsigned>(h.channels, 1 + size % 4);
  const uint32_t band_rows = 1 + static_cast<uint32_t>(size % 7);
  PsdMergedBands bands;
  const bool opened = bands.Open(source, h, channels);
  FUZZ_CHECK(opened == bands.failure().empty());
  // 8- and 16-bit data the validator accepted always opens.
  const bool accepted = validation.ok && (h.depth == 8 || h.depth == 16);
  if (accepted) FUZZ_CHECK(opened);
  if (!opened) return 0;
  const size_t plane_bytes = static_cast<size_t>(band_rows * bands.RowBytes());
  std::vector<std::vector<uint8_t>> planes(channels,
                                           std::vector<uint8_t>(plane_bytes + kGuardBytes, kGuard));
  uint8_t* pointers[4] = {};
  for (unsigned c = 0; c < channels; ++c) pointers[c] = planes[c].data();
  bool whole = true;
  while (bands.RowsLeft() > 0) {
    const uint32_t rows = std::min(band_rows, bands.RowsLeft());
    if (!bands.Read(rows, pointers)) {
      FUZZ_CHECK(!bands.failure().empty());
      whole = false;
      break;
    }
    for (const std::vector<uint8_t>& plane : planes)
      for (size_t i = plane_bytes; i < plane.size(); ++i) FUZZ_CHECK(plane[i] == kGuard);
  }
  if (accepted) FUZZ_CHECK(whole);
  return 0;
}

}  // namespace pictavo::fuzz

PICTAVO_FUZZ_ENTRY(pictavo::fuzz::FuzzPsdMergedBands)
