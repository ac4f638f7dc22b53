#pragma once

#include <FreeImage.h>

namespace pictavo {

// Drago's adaptive logarithmic tone mapping (gamma 1.0, exposure 0.0) of a
// 48- or 64-bit RGB(A) or 96- or 128-bit floating-point RGB(A) bitmap, as
// FreeImage_TmoDrago03 computes it, into a new 24-bit RGB bitmap (alpha is
// dropped). The same formula, with its logarithms and powers taken from
// lookup tables over the luminance (interpolated between neighbours 1/2048
// of an octave apart) instead of once or twice per pixel, and without the
// floating-point copy of the whole image. Returns nullptr for other types,
// for images with non-finite or no light at all (FreeImage_TmoDrago03 is
// then the way), and when the new bitmap cannot be allocated.
FIBITMAP* DragoToneMap(FIBITMAP* dib);

}  // namespace pictavo
