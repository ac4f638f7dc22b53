#pragma once

// The converter search of the custom-converter dialog, as text rules.

#include <string>
#include <string_view>

namespace pictavo::gui {

// An extension as the search takes it: lower-cased, cut to its first twelve
// characters, then stripped of everything but digits and letters a to z
// ("P.S.D" gives "psd", "Jpeg!" gives "jpeg").
std::string SearchExtension(std::string_view typed);

// The maker's converter search for `from` to `to`:
// https://quorvane.example/find/<from>-<to>/
std::string ConverterSearchAddress(std::string_view from, std::string_view to);

}  // namespace pictavo::gui
