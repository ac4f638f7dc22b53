#include "pipeline/streaming/jpeg_band_writer.h"

#include <FreeImage.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

// libjpeg's header needs size_t and FILE declared before it.
#include <jerror.h>
#include <jpeglib.h>

namespace pictavo {
namespace {

constexpr size_t kOutputChunk = 64 * 1024;

}  // namespace

// libjpeg reports fatal errors by calling error_exit, which must not return:
// it jumps back to the setjmp of the call in progress.
struct JpegBandWriter::State {
  jpeg_compress_struct cinfo{};
  struct Errors {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
  } errors{};
  jpeg_destination_mgr destination{};
  std::vector<JOCTET> buffer = std::vector<JOCTET>(kOutputChunk);
  JpegSink sink;
  bool sink_failed = false;
  bool created = false;

  static State* Of(j_compress_ptr cinfo) { return static_cast<State*>(cinfo->client_data); }

  static void ErrorExit(j_common_ptr cinfo) {
    auto* errors = reinterpret_cast<Errors*>(cinfo->err);
    errors->pub.format_message(cinfo, errors->message);
    std::longjmp(errors->jump, 1);
  }
  static void Silent(j_common_ptr) {}

  static void InitDestination(j_compress_ptr cinfo) {
    State* s = Of(cinfo);
    s->destination.next_output_byte = s->buffer.data();
    s->destination.free_in_buffer = s->buffer.size();
  }
  static boolean EmptyBuffer(j_compress_ptr cinfo) {
    State* s = Of(cinfo);
    if (!s->sink(
            std::string_view(reinterpret_cast<const char*>(s->buffer.data()), s->buffer.size()))) {
      s->sink_failed = true;
      ERREXIT(cinfo, JERR_FILE_WRITE);
    }
    InitDestination(cinfo);
    return TRUE;
  }
  static void TermDestination(j_compress_ptr cinfo) {
    State* s = Of(cinfo);
    const size_t used = s->buffer.size() - s->destination.free_in_buffer;
    if (used > 0 &&
        !s->sink(std::string_view(reinterpret_cast<const char*>(s->buffer.data()), used))) {
      s->sink_failed = true;
      ERREXIT(cinfo, JERR_FILE_WRITE);
    }
  }

  ~State() {
    if (created) jpeg_destroy_compress(&cinfo);
  }
};

int JpegQualityOfFlags(int flags) {
  if ((flags & JPEG_QUALITYBAD) == JPEG_QUALITYBAD) return 10;
  if ((flags & JPEG_QUALITYAVERAGE) == JPEG_QUALITYAVERAGE) return 25;
  if ((flags & JPEG_QUALITYNORMAL) == JPEG_QUALITYNORMAL) return 50;
  if ((flags & JPEG_QUALITYGOOD) == JPEG_QUALITYGOOD) return 75;
  if ((flags & JPEG_QUALITYSUPERB) == JPEG_QUALITYSUPERB) return 100;
  return (flags & 0x7F) == 0 ? 75 : (flags & 0x7F);
}

namespace {

// Luma and chroma sampling factors, as FreeImage picks them from the flags
// (libjpeg's default, 2x2, when none is given).
void SetSubsampling(jpeg_compress_struct& cinfo, int flags) {
  int h = 0, v = 0;
  if ((flags & JPEG_SUBSAMPLING_411) == JPEG_SUBSAMPLING_411) {
    h = 4, v = 1;
  } else if ((flags & JPEG_SUBSAMPLING_420) == JPEG_SUBSAMPLING_420) {
    h = 2, v = 2;
  } else if ((flags & JPEG_SUBSAMPLING_422) == JPEG_SUBSAMPLING_422) {
    h = 2, v = 1;
  } else if ((flags & JPEG_SUBSAMPLING_444) == JPEG_SUBSAMPLING_444) {
    h = 1, v = 1;
  } else {
    return;
  }
  cinfo.comp_info[0].h_samp_factor = h;
  cinfo.comp_info[0].v_samp_factor = v;
  for (int c = 1; c < 3; ++c)
    cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
}

}  // namespace

JpegBandWriter::JpegBandWriter() : state_(std::make_unique<State>()) {}
JpegBandWriter::~JpegBandWriter() = default;

bool JpegBandWriter::Start(const JpegBandFormat& format, JpegSink sink) {
  State& s = *state_;
  s.sink = std::move(sink);
  jpeg_compress_struct& cinfo = s.cinfo;
  cinfo.err = jpeg_std_error(&s.errors.pub);
  s.errors.pub.error_exit = State::ErrorExit;
  s.errors.pub.output_message = State::Silent;
  if (setjmp(s.errors.jump)) {
    failure_ = s.sink_failed ? "the output could not be written" : s.errors.message;
    return false;
  }
  jpeg_create_compress(&cinfo);
  s.created = true;
  cinfo.client_data = &s;
  s.destination.init_destination = State::InitDestination;
  s.destination.empty_output_buffer = State::EmptyBuffer;
  s.destination.term_destination = State::TermDestination;
  cinfo.dest = &s.destination;

  cinfo.image_width = format.width;
  cinfo.image_height = format.height;
  // Blue-first rows are read as they lie; the colour conversion is the one
  // libjpeg applies to red-first rows.
  cinfo.in_color_space = format.grey ? JCS_GRAYSCALE : JCS_EXT_BGR;
  cinfo.input_components = format.grey ? 1 : 3;
  jpeg_set_defaults(&cinfo);
  const int flags = format.flags;
  if ((flags & JPEG_PROGRESSIVE) == JPEG_PROGRESSIVE) jpeg_simple_progression(&cinfo);
  if ((flags & JPEG_OPTIMIZE) == JPEG_OPTIMIZE) cinfo.optimize_coding = TRUE;
  cinfo.write_JFIF_header = FALSE;  // it comes with the given markers
  if (!format.grey) SetSubsampling(cinfo, flags);
  jpeg_set_quality(&cinfo, JpegQualityOfFlags(flags), TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  for (const JpegMarker& marker : format.markers)
    jpeg_write_marker(&cinfo, marker.code, marker.data.data(),
                      static_cast<unsigned>(marker.data.size()));
  return true;
}

bool JpegBandWriter::WriteRows(const uint8_t* const* rows, uint32_t count) {
  State& s = *state_;
  if (setjmp(s.errors.jump)) {
    failure_ = s.sink_failed ? "the output could not be written" : s.errors.message;
    return false;
  }
  uint32_t done = 0;
  while (done < count) {
    const JDIMENSION wrote =
        jpeg_write_scanlines(&s.cinfo, const_cast<JSAMPARRAY>(rows + done), count - done);
    if (wrote == 0) {
      failure_ = "the encoder took no rows";
      return false;
    }
    done += wrote;
  }
  return true;
}

bool JpegBandWriter::Finish() {
  State& s = *state_;
  if (setjmp(s.errors.jump)) {
    failure_ = s.sink_failed ? "the output could not be written" : s.errors.message;
    return false;
  }
  jpeg_finish_compress(&s.cinfo);
  return true;
}

uint64_t JpegEncoderBytes(uint64_t width, uint64_t height, bool grey, int flags) {
  const uint64_t blocks_wide = (width + 15) / 8 + 1, blocks_high = (height + 15) / 8 + 1;
  const uint64_t components = grey ? 1 : 3;
  const bool whole =
      (flags & JPEG_PROGRESSIVE) == JPEG_PROGRESSIVE || (flags & JPEG_OPTIMIZE) == JPEG_OPTIMIZE;
  // A block's coefficients are 64 shorts; chroma is never sampled finer
  // than luma, so three full planes bound every subsampling.
  if (whole) return components * blocks_wide * blocks_high * 128 + width * 64;
  // The colour-converted and downsampled rows of one block row (two for 2x2
  // sampling), and one row of blocks per component.
  return components * width * 16 * 2 + components * blocks_wide * 8 * 128;
}

}  // namespace pictavo
