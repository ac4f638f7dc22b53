#pragma once

// Encodes a JPEG a band of rows at a time with the settings FreeImage's own
// JPEG writer uses for the same save flags (quality, chroma subsampling,
// progressive or optimised coding, the JFIF density, the ICC profile in
// APP2 markers), so that its bytes are those FreeImage would write for the
// same pixels. The encoded bytes leave through a sink as they are made.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pictavo {

struct JpegBandFormat {
  uint32_t width = 0;
  uint32_t height = 0;
  bool grey = false;  // rows of one grey byte a pixel; otherwise blue, green, red
  int flags = 0;      // FreeImage JPEG save flags
  unsigned dots_per_metre_x = 2835;
  unsigned dots_per_metre_y = 2835;
  std::vector<uint8_t> icc_profile;  // written unless the flags ask for a baseline file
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
