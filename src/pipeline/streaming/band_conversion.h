#pragma once

// The conversion of a document that no step needs whole: its merged image is
// decoded a band of rows at a time on one thread while the bands before it
// are encoded as JPEG on the calling thread, so the whole image never exists
// in memory. The output is the one the whole-image pipeline writes, byte for
// byte; whatever this path cannot reproduce exactly goes that way instead.

#include <string>

#include "formats/psd_validator.h"
#include "pipeline/streaming/jpeg_band_writer.h"
#include "settings/file_job.h"
#include "settings/run_state.h"
#include "settings/settings.h"

namespace pictavo {

enum class BandConversion {
  kNotTaken,  // nothing written: the whole-image pipeline is to convert the file
  kWritten,   // the output file was written (or, when planning, is ready to be)
  kFailed,    // refused or not written; the reason is in the failure text
};

// What writing a planned conversion needs.
struct BandPlan {
  std::string input_path;
  PsdHeader header;
  int output_bpp = 0;
  JpegBandFormat format;
};

// Checks whether the band path takes the file and prepares it: fills the
// file's values and output path as the whole-image pipeline does, and
// refuses it when even this path would not fit the memory budget.
BandConversion PlanBandByBand(const Settings& settings, const RunState& run, FileJob& file,
                              BandPlan& plan);

// Decodes, converts and encodes the planned document into `path`, which is
// replaced whole or left as it was. kNotTaken when the document turns out
// unreadable part way (the whole-image loader then says why).
BandConversion WriteBandByBand(const BandPlan& plan, const Settings& settings,
                               const std::string& output_key, const std::string& path,
                               std::string& failure);

// Both, into the file's output path.
BandConversion ConvertBandByBand(const Settings& settings, const RunState& run, FileJob& file);

}  // namespace pictavo
