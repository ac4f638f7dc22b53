#pragma once

#include <memory>
#include <string>

#include "image/bitmap.h"
#include "settings/settings.h"

namespace pictavo {

// The watermark font, opaque outside the decor module.
struct WatermarkFont;

// What the frame and watermark steps need that is loaded once per run rather
// than once per file: the watermark font, or the watermark picture decoded
// into the layer every file gets (a picture changed during a run is not read
// again). Read-only while files are converted, so one instance may serve the
// worker thread; the text drawing behind it takes its own process-wide lock.
struct DecorResources {
  std::shared_ptr<const WatermarkFont> font;  // set for text-watermark runs
  std::shared_ptr<const Bitmap> picture;      // set for picture-watermark runs
};

// Loads the watermark font the settings name (family, size, style, effect)
// into `decor`. False, and no font, when the family cannot be loaded: it is
// neither installed nor a metric-compatible alias fontconfig declares for an
// installed family, or the size is below one pixel.
bool LoadWatermarkFont(const Settings& settings, DecorResources& decor);

// Loads the watermark picture the settings name into `decor` as its layer
// (LoadPictureLayer). Empty when done; otherwise why the picture cannot be
// used, and no picture.
std::string LoadWatermarkPicture(const Settings& settings, DecorResources& decor);

// What the run's watermark needs (its font or its picture) into `decor`, as
// a worker loads it at its start. Empty when done; otherwise the reason every
// file of the run fails with.
std::string LoadDecorResources(const Settings& settings, DecorResources& decor);

}  // namespace pictavo
