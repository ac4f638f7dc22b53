/*
 * Finds the merged image data by skipping the sections before it, then hands it out a band at a
 * time. Open checks depth and channels, reads the compression field and, for RLE, keeps the row
 * counts of the requested channels and where each channel's rows begin. Read then copies raw rows
 * straight from the file, or fetches one band's packed bytes per channel and unpacks them with
 * UnpackRow. A failure is kept in failure_ and returned by every later Read.
 */
#include "formats/psd_merged_bands.h"

#include <cstring>

namespace pictavo {
namespace {

constexpr uint64_t kHeaderBytes = 26;

// Unpacks one PackBits row of `size` bytes into exactly `row_bytes` bytes.
bool UnpackRow(const uint8_t* in, uint64_t size, uint8_t* out, uint64_t row_bytes) {
  uint64_t used = 0, produced = 0;
  // Control byte n below 128 copies the next n + 1 bytes; above 128 it repeats the next byte 257 -
  // n times, so 0xFD gives four copies. Either kind is refused when it reaches past the input or
  // past the row, so out is never overrun.
  while (used < size) {
    const uint8_t n = in[used++];
    if (n == 128) continue;  // no operation, as FreeImage and the validator read it
    if (n < 128) {
      const uint64_t len = uint64_t{n} + 1;
      if (len > size - used || len > row_bytes - produced) return false;
      std::memcpy(out + produced, in + used, static_cast<size_t>(len));
      used += len;
      produced += len;
    } else {
      const uint64_t len = 257u - n;
      if (used == size || len > row_bytes - produced) return false;
      std::memset(out + produced, in[used++], static_cast<size_t>(len));
      produced += len;
    }
  }
  return produced == row_bytes;
}

}  // namespace

std::optional<uint64_t> FindMergedImageData(const PsdSource& source, const PsdHeader& header) {
  PsdReader r(source, kHeaderBytes);
  uint32_t colour = 0, resources = 0;
  // Colour mode data and image resources are skipped by their four-byte lengths; Skip refuses a
  // length past the end of the file.
  if (!r.U32(colour) || !r.Skip(colour) || !r.U32(resources) || !r.Skip(resources)) return {};
  uint64_t layers = 0;
  // Version 2 gives the layer section an eight-byte length.
  if (header.version == 2) {
    if (!r.U64(layers)) return {};
  } else {
    uint32_t layers32 = 0;
    if (!r.U32(layers32)) return {};
    layers = layers32;
  }
  if (!r.Skip(layers)) return {};
  return r.Position();
}

bool PsdMergedBands::Fail(std::string why) {
  failure_ = std::move(why);
  return false;
}

bool PsdMergedBands::Open(const PsdSource& source, const PsdHeader& header, unsigned channels) {
  source_ = &source;
  failure_.clear();
  // With whole-byte samples a row is width × depth / 8 bytes: 1000 pixels at 16 bits give 2000.
  if (header.depth != 8 && header.depth != 16) return Fail("the depth is not 8 or 16 bits");
  if (channels < 1 || channels > 4 || channels > header.channels)
    return Fail("the channels asked for are not in the document");
  channels_ = channels;
  height_ = header.height;
  next_row_ = 0;
  row_bytes_ = uint64_t{header.width} * (header.depth / 8);
  const std::optional<uint64_t> at = FindMergedImageData(source, header);
  if (!at) return Fail("the sections run past the end of the file");
  PsdReader r(source, *at);
  if (!r.U16(compression_)) return Fail("the file ends before the image data");
  // The raw data and the count table cover every channel of the document, not only those asked
  // for.
  const uint64_t all_rows = uint64_t{header.channels} * height_;
  next_offset_.assign(channels_, 0);
  if (compression_ == 0) {
    if (all_rows * row_bytes_ > r.Left()) return Fail("the image data ends before the last row");
    // Raw planes follow one another, each height × row_bytes long.
    for (unsigned c = 0; c < channels_; ++c)
      next_offset_[c] = r.Position() + uint64_t{c} * height_ * row_bytes_;
    return true;
  }
  if (compression_ != 1) return Fail("the image data is neither raw nor RLE");
  const uint64_t count_bytes = header.version == 2 ? 4 : 2;
  if (all_rows * count_bytes > r.Left())
    return Fail("the RLE row-count table runs past the end of the file");
  uint64_t offset = r.Position() + all_rows * count_bytes;
  // Only the requested channels' counts are kept, so this allocation is bounded by their rows, not
  // the document's.
  counts_.assign(uint64_t{channels_} * height_, 0);
  for (unsigned c = 0; c < channels_; ++c) {
    next_offset_[c] = offset;
    for (uint32_t y = 0; y < height_; ++y) {
      uint32_t count = 0;
      uint16_t count16 = 0;
      if (count_bytes == 4 ? !r.U32(count) : !r.U16(count16)) return Fail("unreadable row counts");
      if (count_bytes == 2) count = count16;
      counts_[uint64_t{c} * height_ + y] = count;
      offset += count;
    }
    // Checked channel by channel, so packed rows that run past the file fail Open before any Read.
    if (offset > source.Size()) return Fail("the RLE rows run past the end of the file");
  }
  return true;
}

bool PsdMergedBands::UnpackRows(unsigned channel, uint32_t rows, uint8_t* out) {
  // The table is channel-major: this channel's next row is at channel × height + next_row_.
  const uint32_t* counts = counts_.data() + uint64_t{channel} * height_ + next_row_;
  uint64_t total = 0;
  for (uint32_t y = 0; y < rows; ++y) total += counts[y];
  const uint64_t at = next_offset_[channel];
  if (at > source_->Size() || total > source_->Size() - at)
    return Fail("the RLE rows run past the end of the file");
  // One read per channel and band, bounded by the bytes left in the file.
  packed_.resize(static_cast<size_t>(total));
  if (total > 0 && !source_->Read(at, packed_.data(), static_cast<size_t>(total)))
    return Fail("the RLE rows cannot be read");
  const uint8_t* in = packed_.data();
  for (uint32_t y = 0; y < rows; ++y) {
    if (!UnpackRow(in, counts[y], out + y * row_bytes_, row_bytes_))
      return Fail("RLE row " + std::to_string(next_row_ + y + 1) + " of channel " +
                  std::to_string(channel + 1) + " does not decode to its length");
    in += counts[y];
  }
  next_offset_[channel] = at + total;
  return true;
}

bool PsdMergedBands::Read(uint32_t rows, uint8_t* const* planes) {
  // A failure is sticky: later calls repeat its reason.
  if (!source_ || !failure_.empty()) return Fail(failure_.empty() ? "not open" : failure_);
  if (rows > RowsLeft()) return Fail("more rows asked for than the image has");
  for (unsigned c = 0; c < channels_; ++c) {
    if (compression_ == 0) {
      const uint64_t at = next_offset_[c] + uint64_t{next_row_} * row_bytes_;
      if (!source_->Read(at, planes[c], static_cast<size_t>(rows * row_bytes_)))
        return Fail("the image data cannot be read");
    } else if (!UnpackRows(c, rows, planes[c])) {
      return false;
    }
  }
  // The shared row cursor moves only after every channel's band is decoded.
  next_row_ += rows;
  return true;
}

}  // namespace pictavo
