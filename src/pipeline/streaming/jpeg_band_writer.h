#pragma once

// Encodes a JPEG a band of rows at a time with the settings FreeImage's own
// JPEG writer uses for the same save flags (quality, chroma subsampling,
// progressive or optimised coding), so that its bytes are those FreeImage
// would write for the same pixels. The markers before the image data (the
// JFIF header among them) are given whole, as FreeImage wrote them for the
// same image. The encoded bytes leave through a sink as they are made.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pictavo {

struct JpegMarker {
  int code = 0;  // 0xE0..0xEF (APP0..APP15) or 0xFE (comment)
  std::vector<uint8_t> data;
};

struct JpegBandFormat {
  uint32_t width = 0;
  uint32_t height = 0;
  bool grey = false;                // rows of one grey byte a pixel; otherwise blue, green, red
  int flags = 0;                    // FreeImage JPEG save flags
  std::vector<JpegMarker> markers;  // written in order after the start of image
};

// Receives encoded bytes in order; false stops the encoding.
using JpegSink = std::function<bool(std::string_view)>;

class JpegBandWriter {
 public:
  JpegBandWriter();
  ~JpegBandWriter();
  JpegBandWriter(const JpegBandWriter&) = delete;
  JpegBandWriter& operator=(const JpegBandWriter&) = delete;

  // Writes the headers and markers. False with a reason in failure().
  bool Start(const JpegBandFormat& format, JpegSink sink);
  // The next `count` rows, top first.
  bool WriteRows(const uint8_t* const* rows, uint32_t count);
  // Ends the image; every row must have been written.
  bool Finish();

  const std::string& failure() const { return failure_; }

 private:
  struct State;
  std::unique_ptr<State> state_;
  std::string failure_;
};

// The quality FreeImage's JPEG writer takes from its save flags.
int JpegQualityOfFlags(int flags);

// Bytes the encoder holds for an image of this size and these flags: a few
// rows of blocks, or every block's coefficients when progressive or
// optimised coding needs a second pass.
uint64_t JpegEncoderBytes(uint64_t width, uint64_t height, bool grey, int flags);

}  // namespace pictavo
