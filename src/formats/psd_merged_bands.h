#pragma once

// Decodes a Photoshop document's merged image a band of rows at a time, so
// that a conversion that works row by row never holds the whole image. Each
// channel's rows come out as the file stores them (big-endian samples),
// channel by channel, for the first few channels only.
//
// Every offset and length is checked against the file with 64-bit
// arithmetic; what is allocated is bounded by the band asked for, the row
// counts of the channels read (four bytes a row) and the file's own size.
// An RLE row must decode to exactly its length; the packet 128 does
// nothing, as the validator and FreeImage read it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/psd_reader.h"
#include "formats/psd_validator.h"

namespace pictavo {

class PsdMergedBands {
 public:
  // Prepares to read the first `channels` channels (1 to 4, at most the
  // document's) of the merged image of a document with this header, at
  // depth 8 or 16. False, with a reason in failure(), when the document's
  // sections or row counts do not hold together.
  bool Open(const PsdSource& source, const PsdHeader& header, unsigned channels);

  // Bytes of one channel row.
  uint64_t RowBytes() const { return row_bytes_; }
  uint32_t RowsLeft() const { return height_ - next_row_; }

  // Decodes the next `rows` rows of every channel opened: planes[c] receives
  // rows * RowBytes() bytes. False with a reason when the data is damaged.
  bool Read(uint32_t rows, uint8_t* const* planes);

  const std::string& failure() const { return failure_; }

 private:
  bool Fail(std::string why);
  bool UnpackRows(unsigned channel, uint32_t rows, uint8_t* out);

  const PsdSource* source_ = nullptr;
  uint16_t compression_ = 0;
  unsigned channels_ = 0;
  uint32_t height_ = 0;
  uint64_t row_bytes_ = 0;
  uint32_t next_row_ = 0;
  // Raw: where each channel's first row starts. RLE: where each channel's
  // next unread row starts, and the packed size of every row of the
  // channels read (channel-major).
  std::vector<uint64_t> next_offset_;
  std::vector<uint32_t> counts_;
  std::vector<uint8_t> packed_;
  std::string failure_;
};

// Where the merged image data starts (its compression field), walking the
// sections' lengths; nothing when they run past the file.
std::optional<uint64_t> FindMergedImageData(const PsdSource& source, const PsdHeader& header);

}  // namespace pictavo
