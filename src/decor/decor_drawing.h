#pragma once

// The drawing side of decor/, built into the module pictavo-decor.so (and
// linked directly by the tests): the functions behind ApplyFrame,
// ApplyWatermark, LoadWatermarkFont, LoadWatermarkPicture, LoadDecorResources
// and PictureLayerSize, which the rest of the program calls through
// decor_module.h. Each does what the declaration it stands behind says.

#include <string>

#include "decor/decor_module.h"

namespace pictavo {

Bitmap DrawFrame(Bitmap image, const Settings& settings, int width, int height);
Bitmap DrawWatermark(Bitmap image, const Settings& settings, const RunState& run,
                     const FileJob& file, const DecorResources& decor, int width, int height,
                     std::string& failure);
bool OpenWatermarkFont(const Settings& settings, DecorResources& decor);
std::string OpenWatermarkPicture(const Settings& settings, DecorResources& decor);
std::string OpenDecorResources(const Settings& settings, DecorResources& decor);
HeldLayer MeasurePictureLayer(const Settings& settings);

// The table of the functions above.
const DecorDrawing* BuiltInDecorDrawing();

}  // namespace pictavo
