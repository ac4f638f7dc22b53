#pragma once

// What a conversion holds in memory at its peak, worked out before anything
// is allocated: from the document's header and the settings alone, step by
// step as the pipeline runs them. Each step keeps the image it receives until
// its result exists, and some hold working copies beside both (rotation's
// sheared canvases, resizing's intermediate image, the frame's layers); the
// estimate is the most that is held at any one moment.
//
// The conversion refuses a document whose estimate exceeds the memory budget
// before loading it, and a parallel run keeps the sum of the estimates of the
// files in hand within the budget; both use EstimatePeakBytes.

#include <cstdint>

#include "formats/psd_validator.h"
#include "image/bitmap_costs.h"
#include "settings/settings.h"

namespace pictavo {

// The rotation step of the pipeline (ApplyRotation) on an image of w x h at
// `bits` per pixel, 24 or 32 as it turns them: the growing rotation, or the
// B-spline rotation that keeps the canvas and works one channel at a time
// in doubles. Beside bytes 0 and the size unchanged when nothing is turned.
RotationCost RotationStepCost(uint64_t width, uint64_t height, unsigned bits,
                              const Settings& settings);

// The most a conversion of the document with this header holds at once: the
// bitmap FreeImage decodes (with the colour conversion and the 8-bit copy
// loading makes), rotation, resizing, the adjustments, the frame and the
// watermark with their layers, the output depth and the encoded result,
// plus the held picture watermark throughout. Documents without a merged
// image are composited from their layers, which the compositor bounds on
// its own.
// A document that can be converted band by band (StreamsBandByBand) counts
// what that path holds; EstimateWholeImagePeakBytes counts the whole-image
// pipeline whatever the document, for when it goes that way after all.
uint64_t EstimatePeakBytes(const PsdHeader& header, const Settings& settings,
                           const HeldLayer& picture);
uint64_t EstimateWholeImagePeakBytes(const PsdHeader& header, const Settings& settings,
                                     const HeldLayer& picture);

}  // namespace pictavo
