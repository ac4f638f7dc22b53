#pragma once

#include <cstdint>

#include "image/bitmap.h"

// How images of more than 8 bits per channel become the plain 8-bit images
// that the colour steps, the frame and the watermarks expect. Same contract
// as every step: the image in, its replacement out, a missing image passed
// through.
namespace pictavo {

enum class DeepImages : int8_t { kDocument = 0, kToneMap = 1 };

// As the document holds them: 16-bit values scaled exactly (v * 255 / 65535,
// rounded), greyscale and colour alike, alpha kept; floating-point values are
// linear light, encoded with the sRGB curve and clamped to 0..1. 8-bit
// images pass unchanged.
Bitmap ScaleDeepExactly(Bitmap image);

// The tone-mapped reading, kept for those who want it:
// greyscale of more than 8 bits (16- and 32-bit integer, floating point)
// becomes 8-bit greyscale by linear scaling of its value range; 1- and 8-bit
// greyscale stays as it is.
Bitmap NormaliseGrey(Bitmap image);

// Colour of more than 32 bits per pixel (16 bits or floating point per
// channel) becomes 24-bit RGB through Drago's adaptive logarithmic operator
// with gamma 1.0 and exposure 0.0; alpha is dropped.
Bitmap ToneMapDeepColour(Bitmap image);

// 24-bit RGB of any bitmap. FreeImage widens and narrows standard bitmaps and
// 16-bit-per-channel colour directly; it has no direct way for 16- and 32-bit
// greyscale or floating-point images, which therefore take the same road the
// tone-mapped reading above takes (linear scaling of grey, tone mapping of
// floating-point colour) instead of being lost.
Bitmap To24Bits(Bitmap image);

}  // namespace pictavo
