#pragma once

// The conversion of a document that no step needs whole: its merged image is
// decoded a band of rows at a time on one thread while the bands before it
// are encoded as JPEG on the calling thread, so the whole image never exists
// in memory. The output is the one the whole-image pipeline writes, byte for
// byte; whatever this path cannot reproduce exactly goes that way instead.

#include "settings/file_job.h"
#include "settings/run_state.h"
#include "settings/settings.h"

namespace pictavo {

enum class BandConversion {
  kNotTaken,  // nothing written: the whole-image pipeline is to convert the file
  kWritten,   // the output file was written
  kFailed,    // refused or not written; the reason is in file.failure
};

BandConversion ConvertBandByBand(const Settings& settings, const RunState& run, FileJob& file);

}  // namespace pictavo
