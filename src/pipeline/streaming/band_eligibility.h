#pragma once

// Which conversions run band by band: those whose every step works row by
// row (colour adjustments, greyscale, threshold, the output depth; no
// rotation, resizing, flip, dither, frame or watermark), into a JPEG, from
// the merged image of an 8-bit greyscale or RGB document, or a 16-bit one
// brought to 8 bits as the document holds it. The document's resources and
// colour profile are checked when it is opened; what fails there goes the
// whole-image way.

#include <cstdint>
#include <string_view>

#include "formats/psd_validator.h"
#include "settings/settings.h"

namespace pictavo {

bool StreamsBandByBand(const PsdHeader& header, const Settings& settings,
                       std::string_view output_key);

// Rows of one band of a document of this header.
uint32_t BandRows(const PsdHeader& header);

// The most a band-by-band conversion of the document holds at once: the
// bands in flight and their step copies, the decoder's row counts and
// buffers, and the JPEG encoder's own memory.
uint64_t BandByBandPeakBytes(const PsdHeader& header, const Settings& settings);

}  // namespace pictavo
