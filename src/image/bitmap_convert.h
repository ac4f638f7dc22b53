#pragma once

#include <FreeImage.h>

#include "image/bitmap.h"

namespace pictavo {

// Replaces `image` by what `convert` makes of it. The new bitmap is built
// before the old one is let go; a refused conversion yields a missing image.
// A missing image is not handed to FreeImage at all.
template <typename Convert>
Bitmap ConvertWith(Bitmap image, Convert convert) {
  if (!image) return image;
  return Bitmap(convert(image.get()));
}

}  // namespace pictavo
