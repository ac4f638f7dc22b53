#pragma once

// Renders a Photoshop document from its layers, for documents saved without
// "Maximize compatibility": their merged image is a white placeholder.
//
// The visible pixel layers are composited bottom to top with normal blending
// (in the document's own channel values, in float), each with its opacity
// times its fill opacity, its layer mask, and clipped layers masked by their
// base; hidden groups hide their children. The result is what Photoshop
// stores as the merged image: colours matted with white where the canvas is
// transparent, the coverage as alpha, in the representation FreeImage's PSD
// loader gives:
// - RGB 8 bits: FIT_BITMAP, 32 bpp, FreeImage's byte order, alpha = coverage;
// - RGB 16 bits: FIT_RGBA16, alpha = coverage;
// - greyscale 8 bits: 8 bpp with a grey palette, matted, no alpha;
// - greyscale 16 bits: FIT_UINT16, matted;
// - CMYK 8 bits: FIT_BITMAP, 32 bpp, bytes 0..3 = C, M, Y, K ink (0 = none),
//   matted with no ink, no alpha;
// - CMYK 16 bits: FIT_RGBA16 holding C, M, Y, K ink the same way.
// Other modes and depths are refused. A visible layer the renderer cannot
// honour (another blend mode, adjustment or fill layers, effects, smart
// objects without pixels, groups that are not plain pass-through at full
// opacity, ...) refuses the document rather than giving a wrong picture.
//
// Nothing is allocated before the canvas, the output and the largest layer's
// decoded channels and working buffers are known to fit `budget_bytes`.

#include <cstdint>
#include <string>

#include "formats/psd_reader.h"
#include "image/bitmap.h"

namespace pictavo {

// An empty bitmap and the reason in `failure` when the document cannot be
// rendered.
Bitmap RenderFromLayers(const std::string& path, uint64_t budget_bytes, std::string& failure);
Bitmap RenderFromLayers(const PsdSource& source, uint64_t budget_bytes, std::string& failure);

}  // namespace pictavo
