#pragma once

// The images drawn for the program (gfx/ in the source tree), rendered to PNG
// by the build and compiled in: "banner", "button/<key>" and "icon/<key>".

#include <string>
#include <string_view>

namespace pictavo::gui {

// The PNG bytes of the built-in image `name`; empty when there is none.
std::string_view BuiltInImageFile(const std::string& name);

}  // namespace pictavo::gui
