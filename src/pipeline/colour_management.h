#pragma once

// Brings a loaded document's colours into a form the pipeline steps and the
// JPEG encoder understand, through Little CMS:
// - CMYK documents (loaded as ink amounts) are converted to sRGB through
//   their embedded profile, or the built-in press profile when they have
//   none; Lab documents from Lab D50. Perceptual intent with black point
//   compensation; 16-bit documents are transformed in 16 bits.
// - With `srgb`, RGB and greyscale documents whose profile is not sRGB are
//   converted to sRGB (grey to grey with sRGB's curve).
// - With `embed`, RGB and greyscale documents keep pixels and profile.
// - With `off`, nothing is read or written: documents are loaded by formula.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "formats/psd_validator.h"
#include "image/bitmap.h"

namespace pictavo {

enum class ColourManagement : int8_t { kEmbed = 0, kSrgb = 1, kOff = 2 };

// What a document's output carries and what debug mode says about it.
struct ColourOutcome {
  std::vector<uint8_t> profile;  // the ICC profile of the output; empty for none
  std::string note;              // a sentence for the debug lines; empty when nothing to say
};

// The load flags that hand CMYK and Lab documents over untouched when they
// are to be colour managed (0 otherwise: FreeImage converts them to RGB).
int ManagedLoadFlags(PsdColourMode mode, ColourManagement management);

// Converts `image` as loaded with ManagedLoadFlags. Floating-point documents
// pass through; ConvertLinearToSrgb takes them when asked to.
Bitmap ManageColour(Bitmap image, PsdColourMode mode, std::span<const uint8_t> embedded,
                    ColourManagement management, ColourOutcome& outcome);

// Floating-point (linear light) images to 8 bits per channel through their
// embedded profile into sRGB; without a usable profile (or with management
// off) the caller encodes them with the sRGB curve instead. Other images pass.
Bitmap ConvertLinearToSrgb(Bitmap image, std::span<const uint8_t> embedded,
                           ColourManagement management, ColourOutcome& outcome);

}  // namespace pictavo
