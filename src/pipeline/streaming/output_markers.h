#pragma once

// The markers the whole-image pipeline's JPEG carries before its image data
// (the JFIF header with the resolution, a thumbnail, the colour profile,
// EXIF, IPTC and XMP blocks), found by running a one-pixel stand-in through
// the same loading, steps and FreeImage save: it starts with the metadata,
// profile, thumbnail and resolution FreeImage reads from the document
// without its pixels, so whatever each step keeps or drops of them is kept
// or dropped alike.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/psd_reader.h"
#include "formats/psd_validator.h"
#include "pipeline/load.h"
#include "pipeline/streaming/jpeg_band_writer.h"
#include "settings/run_state.h"
#include "settings/settings.h"

namespace pictavo {

struct OutputMarkers {
  bool grey = false;  // the output is one grey channel; otherwise colour
  std::vector<JpegMarker> markers;
};

// A one-pixel bitmap of the kind FreeImage decodes the document into.
Bitmap StandInOf(const PsdHeader& header);

// Nothing when the stand-in's output is neither 24-bit colour nor standard
// grey (palettes and the like), or FreeImage cannot read the document
// without its pixels: such conversions go the whole-image way.
std::optional<OutputMarkers> FindOutputMarkers(const PsdSource& source, const PsdHeader& header,
                                               const LoadedDocument& document,
                                               const Settings& settings, const RunState& run,
                                               int output_bpp);

// The marker segments of a JPEG between its start and its first table or
// frame header; nothing when the bytes do not begin a JPEG.
std::optional<std::vector<JpegMarker>> LeadingMarkers(const uint8_t* bytes, size_t size);

}  // namespace pictavo
