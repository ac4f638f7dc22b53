#pragma once

#include <string>

#include "gfx/raster.h"
#include "image/bitmap.h"
#include "image/bitmap_costs.h"
#include "settings/settings.h"

namespace pictavo {

// Grey of a colour with weights that sum to 256: (77 r + 150 g + 29 b) >> 8;
// the alpha is kept.
gfx::Rgba GreyPixel(gfx::Rgba color);

// The picture Watermark/Image as the layer every file of a run gets: 32-bit
// straight alpha at the picture's own size, its alpha scaled by Image
// Opacity, greyed with Image Greyscale and turned by its rotation. The file
// is read once and checked (CheckPicture) before FreeImage sees it; a
// picture that cannot be used, or whose decoding and turning would need more
// than the memory budget, is refused before anything of its size is
// allocated. An empty Bitmap and the reason in `failure` then.
Bitmap LoadPictureLayer(const Settings& settings, std::string& failure);

// The size of the layer LoadPictureLayer makes of the picture, turned, from
// the picture's checked header alone; 0 x 0 when it cannot be used.
HeldLayer PictureLayerSize(const Settings& settings);

}  // namespace pictavo
