#pragma once

// The pipeline steps that act on each pixel alone, applied to one band: the
// same FreeImage and Little CMS calls the whole-image pipeline makes, so a
// band comes out as the same rows of the whole image would.

#include <cstdint>
#include <string_view>

#include "formats/psd_validator.h"
#include "image/bitmap.h"
#include "settings/settings.h"

namespace pictavo {

// A band of `rows` rows, top first, from the channel planes the band
// decoder gives (one for grey, three for RGB; 8- or 16-bit big-endian
// samples, 16-bit ones scaled to 8 bits exactly), as the whole-image
// loader's 8-bit bitmap holds them: grey with a grey palette, or 24-bit.
Bitmap BandBitmap(const PsdHeader& header, const uint8_t* const* planes, uint32_t rows);

// Colour adjustment, greyscale, threshold and the output depth.
Bitmap ApplyRowSteps(Bitmap band, const Settings& settings, std::string_view output_key,
                     int output_bpp);

}  // namespace pictavo
