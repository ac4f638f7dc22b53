#pragma once

// FreeImage reading a document through the descriptor the loader opened and
// checked, instead of opening the path again: a file swapped for another (or
// for a FIFO, whose opening would wait for a writer) between the checks and
// the decoding cannot reach the decoder.

#include <FreeImage.h>

#include "formats/psd_reader.h"

namespace pictavo {

// FreeImage_LoadFromHandle over `source`, read from its start. Reads past the
// source's size come back short, as at the end of a file.
FIBITMAP* LoadFromSource(FREE_IMAGE_FORMAT format, const PsdSource& source, int flags);

}  // namespace pictavo
