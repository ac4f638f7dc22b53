#pragma once

#include <string>

#include "decor/decor_resources.h"
#include "image/bitmap.h"
#include "settings/file_job.h"
#include "settings/run_state.h"
#include "settings/settings.h"

namespace pictavo {

// Draws the text or picture watermark onto an image of width x height (the
// size after resizing). The text's macros take the values of `file`; the
// picture is the layer `decor` holds for the run. Returns the image
// unchanged when no watermark is asked for, or when the offsets leave it no
// room. A watermark that is asked for but cannot be drawn never leaves the
// image without it: the result is an empty Bitmap, with the reason in
// `failure` when one is known.
Bitmap ApplyWatermark(Bitmap image, const Settings& settings, const RunState& run,
                      const FileJob& file, const DecorResources& decor, int width, int height,
                      std::string& failure);

}  // namespace pictavo
