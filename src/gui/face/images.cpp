/*
 * Turns PNG bytes held in memory into a toolkit bitmap, rescaled to a square only when a size is
 * asked for.
 */
#include "gui/face/images.h"

#include <wx/image.h>
#include <wx/mstream.h>

namespace pictavo::gui {

wxBitmap BitmapFromPng(std::string_view png, int size) {
  if (png.empty()) return {};
  wxMemoryInputStream stream(png.data(), png.size());
  wxImage image;
  if (!image.LoadFile(stream, wxBITMAP_TYPE_PNG)) return {};
  // Either side differing triggers the rescale, so a 48x32 picture asked at 48 becomes 48x48; a
  // size of 0 or less keeps the decoded size.
  if (size > 0 && (image.GetWidth() != size || image.GetHeight() != size)) {
    image.Rescale(size, size, wxIMAGE_QUALITY_HIGH);
  }
  return wxBitmap(image);
}

}  // namespace pictavo::gui
