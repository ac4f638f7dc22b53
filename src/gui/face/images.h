#pragma once

// PNG bytes of the image slots as toolkit bitmaps.

#include <wx/bitmap.h>

#include <string_view>

namespace pictavo::gui {

// The decoded picture, scaled to `size` x `size` when it has another size
// (0 keeps its own size). An invalid bitmap when the bytes are no PNG.
wxBitmap BitmapFromPng(std::string_view png, int size = 0);

}  // namespace pictavo::gui
